#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/pref_value.h"

namespace stunt {

// A small append-only file beside the save ("prefs.db-spill") that keeps a
// frame's changes while the store's checkpointer is at work (a commit would
// wait for its fsync of the log, or for its write lock while it starts the log
// over). The frame goes on at once, and its changes still survive a kill: a
// write() is in the kernel's page cache as soon as it returns, exactly like a
// commit to the log under synchronous=NORMAL.
//
// A record holds every change not yet committed (so the latest record
// supersedes the earlier ones), a sequence number and a checksum; a record cut
// short by a kill or a power loss fails its checksum and is ignored, with
// everything after it. The commit that takes a record's changes into the
// database stores its sequence number in the same transaction (table
// spill_applied), so a record the file still holds after that is stale and is
// never applied again, even when emptying the file did not reach the disk.
class PrefSpillFile {
 public:
  static constexpr const char* kSuffix = "-spill";

  struct Record {
    std::uint64_t sequence = 0;
    std::vector<std::pair<std::string, PrefValue>> changes;
  };

  // One record in the file's format (also the frame log's, see PrefRing),
  // appended to *out, which keeps its capacity from frame to frame.
  static void Encode(std::uint64_t sequence, const std::vector<std::pair<std::string_view, const PrefValue*>>& changes,
                     std::string* out);
  // Reads the one record that starts at data; false when it is cut short, fails
  // its checksum or does not parse. *size is the whole record's length.
  static bool Decode(const unsigned char* data, std::size_t available, Record* record, std::size_t* size);

  // The newest whole record of the file at path with a sequence number above
  // `applied`; false when there is none (no file, only stale or cut records).
  static bool ReadLatest(const std::string& path, std::uint64_t applied, Record* record);

  explicit PrefSpillFile(std::string path) : path_(std::move(path)) {}
  ~PrefSpillFile();
  PrefSpillFile(const PrefSpillFile&) = delete;
  PrefSpillFile& operator=(const PrefSpillFile&) = delete;

  // Reads the file as the store opens: returns the newest record above
  // `applied` as ReadLatest does, and makes the next record go after the last
  // whole one (over anything cut short). Later sequence numbers are above
  // every one the file holds.
  bool Load(std::uint64_t applied, Record* record);

  // Appends one record with one write; false with a reason on failure.
  bool Append(const std::vector<std::pair<std::string_view, const PrefValue*>>& changes, std::string* reason);
  // The sequence number of the last record appended or found by Load.
  std::uint64_t LastSequence() const { return sequence_; }
  // Later records are numbered above `sequence` (numbers the frame log used).
  void SkipTo(std::uint64_t sequence) {
    if (sequence > sequence_) sequence_ = sequence;
  }
  // Empties the file once the database holds every record's changes.
  void Clear();
  // Closes the file; with `remove`, deletes it (a clean close with nothing held).
  void Close(bool remove);

  const std::string& Path() const { return path_; }

 private:
  bool OpenFile(std::string* reason);

  std::string path_;
  int fd_ = -1;
  std::uint64_t end_ = 0;  // where the next record goes: after the last whole one
  std::uint64_t sequence_ = 0;
};

}  // namespace stunt
