#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device/pref_spill.h"

namespace stunt {

// The frame log: a memory-mapped file on tmpfs (/dev/shm) into which the game
// thread stores each frame's pending changes as one record, in the side file's
// format (PrefSpillFile), and publishes it with one atomic store. Storing into
// a mapping on tmpfs makes no system call and waits for no disk: the pages are
// touched once as the log opens, and tmpfs keeps no journal and does no
// writeback. The store's committer thread takes the newest record into SQLite.
//
// A record holds every change not yet in the database, so only the newest
// matters: a new record goes into another slot, never over it, and replaces
// it with the publishing store. A SIGKILL leaves the mapping's pages to the next open (they
// belong to the file, not to the process), which applies the newest record when
// the database does not already hold it (see PrefStore). A power loss empties
// tmpfs, as it loses the log's unsynced commits.
//
// Naming. The log is "stunt-prefs-<id>.ring" in the tmpfs folder; the id is
// random, made when a save first opens and kept beside it in "prefs.db-ring",
// so two saves never share a log. The log's header also names the save file
// (device and inode): a log whose header names another file, or whose id is
// another's, belongs to another save and is neither read nor touched. Without
// a usable tmpfs folder the log is a file beside the save ("prefs.db-ringlog").
//
// Orphans. A log on tmpfs also names its save's full path, past the mapped
// part, and an open log is held with a shared flock. A save killed and then
// removed with its folder by other means leaves a log that nothing would
// read again: the next open of any save removes it (RemoveOrphanedLogs).
class PrefRing {
 public:
  static constexpr const char* kIdSuffix = "-ring";
  static constexpr const char* kBesideSuffix = "-ringlog";
  static constexpr std::size_t kSize = std::size_t{256} << 10;
  static constexpr std::size_t kHeaderSize = 64;

  // Opens (or makes) the log of the save at savePath, which must exist. Null
  // with a reason when neither tmpfs nor the save's folder can hold one.
  static std::unique_ptr<PrefRing> Open(const std::string& savePath, std::string* reason);
  // The newest record of the save's log with a sequence number above
  // `applied`, read without creating or changing anything.
  static bool ReadLatest(const std::string& savePath, std::uint64_t applied, PrefSpillFile::Record* record);

  // Deletes the frame log of the save at savePath, wherever it is (a save
  // folder that is being removed).
  static void RemoveLogOf(const std::string& savePath);
  // The same for every save anywhere under folder (a folder of saves that is
  // being removed, after its programs were killed).
  static void RemoveLogsUnder(const std::string& folder);

  // Deletes the logs in tmpfsFolder whose saves are gone (a save folder
  // removed by other means after a kill): this user's own logs, by name and
  // header, that name a save file no longer at its path, and that no program
  // holds open. Every open of a log on tmpfs does this. Returns how many went.
  static int RemoveOrphanedLogs(const std::string& tmpfsFolder);

  // Where logs go on tmpfs; an empty folder means none (tests). Default /dev/shm.
  static void SetTmpfsFolderForTesting(std::string folder);

  ~PrefRing();
  PrefRing(const PrefRing&) = delete;
  PrefRing& operator=(const PrefRing&) = delete;

  // The newest record as the log opened, when its sequence is above `applied`.
  bool Newest(std::uint64_t applied, PrefSpillFile::Record* record) const;
  // The sequence number of the newest record published (0: none).
  std::uint64_t NewestSequence() const;

  // The log is three slots: a record goes into one that holds neither the
  // newest record nor the one the committer may still be copying.
  static constexpr std::size_t kSlots = 3;
  static constexpr std::size_t kSlotSize = (kSize - kHeaderSize) / kSlots / 8 * 8;

  enum class Put {
    Published,
    TooLarge,  // larger than a slot: it never fits
  };
  // Game thread. Copies one encoded record into a free slot and publishes it.
  // No system call.
  Put Publish(std::uint64_t sequence, const std::string& record);
  // Game thread: the newest record is in the database; the log holds none.
  void Clear();

  // Committer thread: a copy of the newest record's bytes; false when none.
  bool CopyNewest(std::string* bytes) const;

  // Unmaps; with `remove` (a clean close with nothing unapplied) deletes the file.
  void Close(bool remove);
  const std::string& Path() const { return path_; }
  bool OnTmpfs() const { return onTmpfs_; }

 private:
  PrefRing() = default;
  std::atomic_ref<std::uint64_t> NewestWord() const;

  std::string path_;
  bool onTmpfs_ = false;
  int fd_ = -1;
  unsigned char* map_ = nullptr;
  std::uint64_t newestSequence_ = 0;  // game thread
  // The part of the mapping the committer is copying: offset << 32 | length.
  mutable std::atomic<std::uint64_t> reading_{0};
};

}  // namespace stunt
