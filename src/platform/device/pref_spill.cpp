/*
 * Keeps batches of preference changes as self-checking records laid end to end in a side file.
 * Encode builds a record and Decode accepts only a whole one, so Scan, stepping from the start by
 * each record's size, stops at the first that is cut or damaged. Load takes from that scan the end
 * offset and highest sequence number that Append goes on from, so it comes before any Append to a
 * file that already has records. Clear empties the file, and Close deletes it only when that
 * offset is zero.
 */
#include "platform/device/pref_spill.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <limits>

namespace stunt {
namespace {

// A record: magic, body length, sequence number, body, checksum of all before it.
// The body is the change count and, per change, type tag, key length, key and
// value (4 bytes for an int or a float's bits, length and bytes for a string).
// Numbers are little-endian.
constexpr std::uint32_t kMagic = 0x31537453;  // "StS1"
constexpr std::size_t kHeaderSize = 4 + 4 + 8;
constexpr std::size_t kChecksumSize = 8;
// Far above what a frame's changes take; a larger length is a cut or foreign file.
constexpr std::uint32_t kMaxBody = 64u << 20;

// The result is part of the file format: with other constants no existing record would decode.
std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Shifts make the bytes independent of the host's byte order: 0x31537453 goes out as 53 74 53 31.
void PutU32(std::string* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
void PutU64(std::string* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A bounds-checked cursor. at_ never passes size_, so size_ - at_ cannot wrap, and comparing what
// remains with a length read from the file avoids an overflowing at_ + length.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  bool U32(std::uint32_t* value) {
    if (size_ - at_ < 4) return false;
    *value = 0;
    // Widened before the shift: a byte of 0x80 or more shifted by 24 would not fit in int.
    for (int i = 0; i < 4; ++i) *value |= static_cast<std::uint32_t>(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool U64(std::uint64_t* value) {
    if (size_ - at_ < 8) return false;
    *value = 0;
    for (int i = 0; i < 8; ++i) *value |= static_cast<std::uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += 8;
    return true;
  }
  bool Bytes(std::uint32_t length, std::string* out) {
    if (size_ - at_ < length) return false;
    out->assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return true;
  }
  bool Done() const { return at_ == size_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One Int change with the key "ab" takes 4 (count) + 4 + 4 + 2 + 4 = 18 bytes, a record of 42 with
// header and checksum. On false, changes may hold the part parsed so far.
bool ParseBody(const unsigned char* data, std::size_t size, std::vector<std::pair<std::string, PrefValue>>* changes) {
  Reader reader(data, size);
  std::uint32_t count = 0;
  if (!reader.U32(&count)) return false;
  changes->clear();
  // Nothing is reserved from count, so one that is too high just fails at the first read past the
  // end.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t type = 0;
    std::uint32_t keyLength = 0;
    std::string key;
    if (!reader.U32(&type) || !reader.U32(&keyLength) || !reader.Bytes(keyLength, &key)) return false;
    std::uint32_t bits = 0;
    switch (static_cast<PrefType>(type)) {
      case PrefType::Int:
        if (!reader.U32(&bits)) return false;
        changes->emplace_back(std::move(key), static_cast<std::int32_t>(bits));
        break;
      case PrefType::Float:
        if (!reader.U32(&bits)) return false;
        changes->emplace_back(std::move(key), std::bit_cast<float>(bits));
        break;
      case PrefType::String: {
        std::string text;
        if (!reader.U32(&bits) || !reader.Bytes(bits, &text)) return false;
        changes->emplace_back(std::move(key), std::move(text));
        break;
      }
      default:
        // Without a known type the value's length is unknown, so the changes after it cannot be
        // found either.
        return false;
    }
  }
  return reader.Done();
}

// Walks the whole records from the start. *end is where the last whole one ends.
void Scan(const std::string& bytes, std::uint64_t applied, PrefSpillFile::Record* newest, bool* found,
          std::uint64_t* end, std::uint64_t* highest) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  *found = false;
  *end = 0;
  *highest = 0;
  PrefSpillFile::Record record;
  std::size_t size = 0;
  while (PrefSpillFile::Decode(data + at, bytes.size() - at, &record, &size)) {
    // With whole records of 42 and 50 bytes and then 10 bytes of a cut one, *end is 92, and the
    // next Append writes over the cut bytes.
    at += size;
    *end = at;
    // Counts applied records too, so that Load never hands out their numbers again.
    if (record.sequence > *highest) *highest = record.sequence;
    if (record.sequence > applied && (!*found || record.sequence > newest->sequence)) {
      *found = true;
      *newest = std::move(record);
    }
  }
}

bool ReadWhole(int fd, std::string* bytes) {
  bytes->clear();
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
}

// The whole file, or false when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadWhole(fd, bytes);
  ::close(fd);
  return read;
}

}  // namespace

// On failure *size is untouched but record->changes may be overwritten, which is why Scan decodes
// into a record of its own.
bool PrefSpillFile::Decode(const unsigned char* data, std::size_t available, Record* record, std::size_t* size) {
  if (available < kHeaderSize + kChecksumSize) return false;
  Reader header(data, kHeaderSize);
  std::uint32_t magic = 0;
  std::uint32_t bodySize = 0;
  std::uint64_t sequence = 0;
  // These reads cannot fail: the check above guarantees a full header.
  header.U32(&magic);
  header.U32(&bodySize);
  header.U64(&sequence);
  // The length is bounded before it enters the sum below.
  if (magic != kMagic || bodySize > kMaxBody) return false;
  const std::size_t total = kHeaderSize + bodySize + kChecksumSize;
  if (available < total) return false;
  std::uint64_t stored = 0;
  Reader tail(data + kHeaderSize + bodySize, kChecksumSize);
  tail.U64(&stored);
  if (stored != Checksum(data, kHeaderSize + bodySize)) return false;
  if (!ParseBody(data + kHeaderSize, bodySize, &record->changes)) return false;
  record->sequence = sequence;
  *size = total;
  return true;
}

void PrefSpillFile::Encode(std::uint64_t sequence,
                           const std::vector<std::pair<std::string_view, const PrefValue*>>& changes,
                           std::string* out) {
  const std::size_t start = out->size();
  PutU32(out, kMagic);
  // Patched before the checksum is taken, since the checksum covers the length too.
  PutU32(out, 0);  // body length, filled in below
  PutU64(out, sequence);
  PutU32(out, static_cast<std::uint32_t>(changes.size()));
  for (const auto& [key, value] : changes) {
    PutU32(out, static_cast<std::uint32_t>(TypeOf(*value)));
    PutU32(out, static_cast<std::uint32_t>(key.size()));
    out->append(key);
    if (const auto* number = std::get_if<std::int32_t>(value)) {
      PutU32(out, static_cast<std::uint32_t>(*number));
    } else if (const auto* real = std::get_if<float>(value)) {
      PutU32(out, std::bit_cast<std::uint32_t>(*real));
    } else {
      const std::string& text = std::get<std::string>(*value);
      PutU32(out, static_cast<std::uint32_t>(text.size()));
      out->append(text);
    }
  }
  const std::size_t bodySize = out->size() - start - kHeaderSize;
  for (int i = 0; i < 4; ++i) (*out)[start + 4 + i] = static_cast<char>((bodySize >> (8 * i)) & 0xff);
  PutU64(out, Checksum(reinterpret_cast<const unsigned char*>(out->data() + start), out->size() - start));
}

bool PrefSpillFile::ReadLatest(const std::string& path, std::uint64_t applied, Record* record) {
  std::string bytes;
  if (!ReadFile(path, &bytes)) return false;
  bool found = false;
  std::uint64_t end = 0;
  std::uint64_t highest = 0;
  Scan(bytes, applied, record, &found, &end, &highest);
  return found;
}

PrefSpillFile::~PrefSpillFile() { Close(false); }

// Load reads without this, so a save that never holds changes aside gets no side file.
bool PrefSpillFile::OpenFile(std::string* reason) {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    *reason = std::string("cannot open ") + path_ + " (" + strerror(errno) + ")";
    return false;
  }
  return true;
}

bool PrefSpillFile::Load(std::uint64_t applied, Record* record) {
  // Set before the read, so numbering follows applied even when there is no file. With applied 7
  // and records 6 and 8, record 8 is returned and the next Append writes 9.
  sequence_ = applied;
  end_ = 0;
  std::string bytes;
  if (!ReadFile(path_, &bytes)) return false;
  bool found = false;
  std::uint64_t highest = 0;
  Scan(bytes, applied, record, &found, &end_, &highest);
  if (highest > sequence_) sequence_ = highest;
  return found;
}

bool PrefSpillFile::Append(const std::vector<std::pair<std::string_view, const PrefValue*>>& changes,
                           std::string* reason) {
  if (!OpenFile(reason)) return false;
  std::string record;
  Encode(sequence_ + 1, changes, &record);
  // Decode refuses a larger body, and Scan would stop there and miss every later record.
  if (record.size() - kHeaderSize - kChecksumSize > kMaxBody) {
    *reason = "the changes are too large to hold";
    return false;
  }

  std::size_t written = 0;
  while (written < record.size()) {
    const ssize_t put =
        ::pwrite(fd_, record.data() + written, record.size() - written, static_cast<off_t>(end_ + written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *reason = std::string("cannot write ") + path_ + " (" + (put < 0 ? strerror(errno) : "nothing written") + ")";
      // end_ and sequence_ have not moved, so the next Append reuses the number and overwrites the
      // partial record.
      return false;
    }
    written += static_cast<std::size_t>(put);
  }
  end_ += record.size();
  ++sequence_;
  return true;
}

// sequence_ is kept: restarting it would number new records at or below applied, and readers would
// skip them.
void PrefSpillFile::Clear() {
  if (end_ == 0) return;
  std::string ignored;
  if (!OpenFile(&ignored)) return;
  // If truncation fails, end_ stays as it was, so Close keeps the file and a later Clear tries
  // again.
  if (::ftruncate(fd_, 0) == 0) end_ = 0;
}

// May be called twice: fd_ is reset, so the destructor's call after an explicit one closes
// nothing.
void PrefSpillFile::Close(bool remove) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (remove && end_ == 0) ::unlink(path_.c_str());
}

}  // namespace stunt
