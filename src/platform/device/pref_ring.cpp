#include "platform/device/pref_ring.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <utility>

namespace stunt {
namespace {

// Header: magic, id, the save file's device and inode, the newest record
// (offset << 32 | length, 0 for none), then unused bytes up to kHeaderSize.
constexpr std::uint64_t kMagic = 0x31306e6952745300ull;  // "\0StRin01"
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kIdAt = 8;
constexpr std::size_t kDeviceAt = 16;
constexpr std::size_t kInodeAt = 24;
constexpr std::size_t kNewestAt = 32;

// Past the mapped part of a log on tmpfs: the save's path, so that a log
// whose save is gone can be told from one that waits for its save to open.
// Magic, the path's length, the path.
constexpr std::uint64_t kPathMagic = 0x31306874615053ull;  // "SPath01\0"
constexpr std::size_t kPathHeaderSize = 16;
constexpr std::size_t kLongestPath = 4096;
constexpr std::string_view kLogPrefix = "stunt-prefs-";
constexpr std::string_view kLogSuffix = ".ring";

std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& TmpfsFolder() {
  static std::string folder = "/dev/shm";
  return folder;
}
std::string CurrentTmpfsFolder() {
  std::lock_guard lock(FolderMutex());
  return TmpfsFolder();
}

std::uint64_t Load64(const unsigned char* at) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}
void Store64(unsigned char* at, std::uint64_t value) { std::memcpy(at, &value, sizeof value); }

std::string Hex(std::uint64_t id) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
  return text;
}

// 16 lower-case hex digits; 0 for anything else.
std::uint64_t ParseId(std::string_view text) {
  if (text.size() != 16) return 0;
  std::uint64_t id = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return 0;
    id = id << 4 | static_cast<std::uint64_t>(digit);
  }
  return id;
}

// The id kept beside the save: 16 hex digits; 0 when absent or unreadable.
std::uint64_t ReadId(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[17] = {};
  const ssize_t got = ::read(fd, text, 16);
  ::close(fd);
  if (got != 16) return 0;
  return ParseId(std::string_view(text, 16));
}

// Written whole under another name and renamed, so a kill leaves the old id or the new.
bool WriteId(const std::string& path, std::uint64_t id, std::string* reason) {
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool written = fd >= 0;
  if (written) {
    const std::string text = Hex(id);
    written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = ::close(fd) == 0 && written;
  }
  if (written) written = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    *reason = "cannot write " + path + " (" + strerror(errno) + ")";
    ::unlink(temporary.c_str());
  }
  return written;
}

std::uint64_t NewId() {
  std::random_device random;
  std::uint64_t id = 0;
  while (id == 0) id = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  return id;
}

bool IsTmpfs(const std::string& folder) {
  struct statfs info {};
  return !folder.empty() && ::statfs(folder.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string TmpfsPath(const std::string& folder, std::uint64_t id) {
  return folder + "/" + std::string(kLogPrefix) + Hex(id) + std::string(kLogSuffix);
}

struct SaveIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

bool Identify(const std::string& savePath, SaveIdentity* identity) {
  struct stat info {};
  if (::stat(savePath.c_str(), &info) != 0) return false;
  identity->device = static_cast<std::uint64_t>(info.st_dev);
  identity->inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The save's path with its links resolved, as the log names it.
std::string FullPath(const std::string& savePath) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(savePath, error), error);
  return error ? std::string() : full.string();
}

// Names the save at the end of its log (and drops a longer name left there before).
void WriteSavePath(int fd, const std::string& fullPath) {
  if (fullPath.empty() || fullPath.size() > kLongestPath) return;
  std::string trailer(kPathHeaderSize, '\0');
  Store64(reinterpret_cast<unsigned char*>(trailer.data()), kPathMagic);
  Store64(reinterpret_cast<unsigned char*>(trailer.data()) + 8, fullPath.size());
  trailer += fullPath;
  if (::pwrite(fd, trailer.data(), trailer.size(), static_cast<off_t>(PrefRing::kSize)) ==
      static_cast<ssize_t>(trailer.size())) {
    (void)::ftruncate(fd, static_cast<off_t>(PrefRing::kSize + trailer.size()));
  }
}

// The save a log names at its end; empty when it names none (a log of an
// older build, or one cut short).
std::string ReadSavePath(int fd, off_t fileSize) {
  unsigned char header[kPathHeaderSize] = {};
  if (fileSize < static_cast<off_t>(PrefRing::kSize + kPathHeaderSize) ||
      ::pread(fd, header, sizeof header, static_cast<off_t>(PrefRing::kSize)) != static_cast<ssize_t>(sizeof header) ||
      Load64(header) != kPathMagic) {
    return {};
  }
  const std::uint64_t length = Load64(header + 8);
  if (length == 0 || length > kLongestPath ||
      static_cast<std::uint64_t>(fileSize) != PrefRing::kSize + kPathHeaderSize + length) {
    return {};
  }
  std::string path(length, '\0');
  if (::pread(fd, path.data(), length, static_cast<off_t>(PrefRing::kSize + kPathHeaderSize)) !=
          static_cast<ssize_t>(length) ||
      path.front() != '/' || path.find('\0') != std::string::npos) {
    return {};
  }
  return path;
}

// The id in a log's name, "stunt-prefs-<16 hex digits>.ring"; 0 for any other name.
std::uint64_t IdOfLogName(std::string_view name) {
  if (name.size() != kLogPrefix.size() + 16 + kLogSuffix.size() || !name.starts_with(kLogPrefix) ||
      !name.ends_with(kLogSuffix)) {
    return 0;
  }
  return ParseId(name.substr(kLogPrefix.size(), 16));
}

enum class Owner { None, This, Another };

Owner OwnerOf(const unsigned char* header, std::uint64_t id, const SaveIdentity& save) {
  if (Load64(header + kMagicAt) != kMagic) return Owner::None;
  if (Load64(header + kIdAt) != id || Load64(header + kDeviceAt) != save.device ||
      Load64(header + kInodeAt) != save.inode) {
    return Owner::Another;
  }
  return Owner::This;
}

// The newest record of a log's bytes; false when none is whole.
bool DecodeNewest(const unsigned char* bytes, std::size_t size, std::uint64_t newest, PrefSpillFile::Record* record) {
  const std::uint64_t at = newest >> 32;
  const std::uint64_t length = newest & 0xffffffffu;
  if (newest == 0 || at < PrefRing::kHeaderSize || at + length > size) return false;
  std::size_t used = 0;
  return PrefSpillFile::Decode(bytes + at, length, record, &used) && used == length;
}

bool ReadWhole(int fd, std::string* bytes) {
  bytes->assign(PrefRing::kSize, '\0');
  std::size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = ::pread(fd, bytes->data() + got, bytes->size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes->resize(got);
  return true;
}

}  // namespace

void PrefRing::SetTmpfsFolderForTesting(std::string folder) {
  std::lock_guard lock(FolderMutex());
  TmpfsFolder() = std::move(folder);
}

std::atomic_ref<std::uint64_t> PrefRing::NewestWord() const {
  return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(map_ + kNewestAt));
}

std::unique_ptr<PrefRing> PrefRing::Open(const std::string& savePath, std::string* reason) {
  SaveIdentity save;
  if (!Identify(savePath, &save)) {
    *reason = "cannot find " + savePath + " (" + strerror(errno) + ")";
    return nullptr;
  }
  const std::string idPath = savePath + kIdSuffix;
  const std::string tmpfs = CurrentTmpfsFolder();
  const bool tmpfsUsable = IsTmpfs(tmpfs);
  std::uint64_t id = ReadId(idPath);
  // A log that another save owns is left alone: this save takes a new id.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (id == 0) {
      id = NewId();
      if (!WriteId(idPath, id, reason)) return nullptr;
    }
    std::unique_ptr<PrefRing> ring(new PrefRing());
    ring->onTmpfs_ = tmpfsUsable;
    ring->path_ = tmpfsUsable ? TmpfsPath(tmpfs, id) : savePath + kBesideSuffix;
    ring->fd_ = ::open(ring->path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (ring->fd_ < 0) {
      *reason = "cannot open the frame log " + ring->path_ + " (" + strerror(errno) + ")";
      return nullptr;
    }
    // Held while the log is open (the kernel lets go of it on a kill): a log
    // another program holds is never taken for an orphan (RemoveOrphanedLogs).
    while (::flock(ring->fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
    struct stat info {};
    struct stat named {};
    if (::fstat(ring->fd_, &info) == 0 && (::lstat(ring->path_.c_str(), &named) != 0 || !SameFile(info, named))) {
      // Removed as an orphan between the open and the lock: open it anew.
      ring->Close(false);
      continue;
    }
    if (::fstat(ring->fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (ring->onTmpfs_ && (info.st_mode & 077) != 0)) {
      // Not a log this user made for itself: someone else's file under our name.
      ring->Close(false);
      id = 0;
      continue;
    }
    unsigned char header[kHeaderSize] = {};
    const bool hasHeader = info.st_size >= static_cast<off_t>(kHeaderSize) &&
                           ::pread(ring->fd_, header, kHeaderSize, 0) == static_cast<ssize_t>(kHeaderSize);
    const Owner owner = hasHeader ? OwnerOf(header, id, save) : Owner::None;
    if (owner == Owner::Another) {
      ring->Close(false);
      id = 0;
      continue;
    }
    if (info.st_size < static_cast<off_t>(kSize) && ::ftruncate(ring->fd_, static_cast<off_t>(kSize)) != 0) {
      *reason = "cannot size the frame log " + ring->path_ + " (" + strerror(errno) + ")";
      ring->Close(false);
      return nullptr;
    }
    void* map = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring->fd_, 0);
    if (map == MAP_FAILED) {
      *reason = "cannot map the frame log " + ring->path_ + " (" + strerror(errno) + ")";
      ring->Close(false);
      return nullptr;
    }
    ring->map_ = static_cast<unsigned char*>(map);
    if (owner == Owner::None) {
      std::memset(ring->map_, 0, kHeaderSize);
      Store64(ring->map_ + kIdAt, id);
      Store64(ring->map_ + kDeviceAt, save.device);
      Store64(ring->map_ + kInodeAt, save.inode);
      Store64(ring->map_ + kMagicAt, kMagic);
    }
    if (ring->onTmpfs_) {
      WriteSavePath(ring->fd_, FullPath(savePath));
      RemoveOrphanedLogs(tmpfs);  // this log is held now, so it is never one of them
    }
    // Every page written once now, so that no frame's store faults.
    const long page = ::sysconf(_SC_PAGESIZE);
    for (std::size_t at = 0; at < kSize; at += static_cast<std::size_t>(page > 0 ? page : 4096)) {
      volatile unsigned char* byte = ring->map_ + at;
      *byte = *byte;
    }
    PrefSpillFile::Record newest;
    if (DecodeNewest(ring->map_, kSize, ring->NewestWord().load(), &newest)) {
      ring->newestSequence_ = newest.sequence;
    } else {
      ring->NewestWord().store(0);  // none, or one cut short or damaged
    }
    return ring;
  }
  *reason = "cannot find a free name for the frame log";
  return nullptr;
}

bool PrefRing::ReadLatest(const std::string& savePath, std::uint64_t applied, PrefSpillFile::Record* record) {
  SaveIdentity save;
  const std::uint64_t id = ReadId(savePath + kIdSuffix);
  if (id == 0 || !Identify(savePath, &save)) return false;
  const std::string tmpfs = CurrentTmpfsFolder();
  for (const std::string& path : {tmpfs.empty() ? std::string() : TmpfsPath(tmpfs, id), savePath + kBesideSuffix}) {
    if (path.empty()) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    std::string bytes;
    const bool read = ReadWhole(fd, &bytes);
    ::close(fd);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!read || bytes.size() < kHeaderSize || OwnerOf(data, id, save) != Owner::This) continue;
    PrefSpillFile::Record newest;
    if (!DecodeNewest(data, bytes.size(), Load64(data + kNewestAt), &newest)) return false;
    if (newest.sequence <= applied) return false;
    *record = std::move(newest);
    return true;
  }
  return false;
}

void PrefRing::RemoveLogOf(const std::string& savePath) {
  const std::uint64_t id = ReadId(savePath + kIdSuffix);
  const std::string tmpfs = CurrentTmpfsFolder();
  if (id != 0 && !tmpfs.empty()) ::unlink(TmpfsPath(tmpfs, id).c_str());
  ::unlink((savePath + kBesideSuffix).c_str());
}

void PrefRing::RemoveLogsUnder(const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string_view suffix = kIdSuffix;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().string();
    if (name.size() > suffix.size() && name.ends_with(suffix)) RemoveLogOf(name.substr(0, name.size() - suffix.size()));
  }
}

int PrefRing::RemoveOrphanedLogs(const std::string& tmpfsFolder) {
  DIR* folder = ::opendir(tmpfsFolder.c_str());
  if (!folder) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::uint64_t id = IdOfLogName(entry->d_name);
    if (id == 0) continue;
    const std::string path = tmpfsFolder + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Ours only: a file of this user, private, laid out as a log of this save's
    // id, naming its save, and held by no program (a live store holds its log).
    struct stat info {};
    unsigned char header[kHeaderSize] = {};
    bool orphan = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                  (info.st_mode & 077) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                  ::pread(fd, header, kHeaderSize, 0) == static_cast<ssize_t>(kHeaderSize) &&
                  Load64(header + kMagicAt) == kMagic && Load64(header + kIdAt) == id;
    const std::string savePath = orphan ? ReadSavePath(fd, info.st_size) : std::string();
    if (savePath.empty()) orphan = false;
    if (orphan) {
      // Gone: nothing at its path, another file there now, or a save there
      // that names another log or none (a save made anew at the same path,
      // which may even have the old file's inode). A save that cannot be
      // looked at (a folder without access, an I/O error) is kept.
      struct stat save {};
      struct stat idFile {};
      if (::stat(savePath.c_str(), &save) != 0) {
        orphan = errno == ENOENT || errno == ENOTDIR;
      } else if (static_cast<std::uint64_t>(save.st_dev) != Load64(header + kDeviceAt) ||
                 static_cast<std::uint64_t>(save.st_ino) != Load64(header + kInodeAt)) {
        orphan = true;
      } else if (const std::uint64_t named = ReadId(savePath + PrefRing::kIdSuffix); named != id) {
        orphan = named != 0 || (::lstat((savePath + PrefRing::kIdSuffix).c_str(), &idFile) != 0 && errno == ENOENT);
      } else {
        orphan = false;
      }
    }
    struct stat named {};
    if (orphan && ::lstat(path.c_str(), &named) == 0 && SameFile(info, named) && ::unlink(path.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(folder);
  return removed;
}

PrefRing::~PrefRing() { Close(false); }

bool PrefRing::Newest(std::uint64_t applied, PrefSpillFile::Record* record) const {
  if (!map_) return false;
  PrefSpillFile::Record newest;
  if (!DecodeNewest(map_, kSize, NewestWord().load(), &newest) || newest.sequence <= applied) return false;
  *record = std::move(newest);
  return true;
}

std::uint64_t PrefRing::NewestSequence() const { return newestSequence_; }

PrefRing::Put PrefRing::Publish(std::uint64_t sequence, const std::string& record) {
  if (record.size() > kSlotSize) return Put::TooLarge;
  const auto slotOf = [](std::uint64_t word) -> std::size_t {
    if (word == 0) return kSlots;
    return static_cast<std::size_t>(((word >> 32) - kHeaderSize) / kSlotSize);
  };
  const std::size_t newest = slotOf(NewestWord().load(std::memory_order_relaxed));  // only this thread stores it
  // The committer copies only a record that was the newest when it looked;
  // seq_cst on both sides makes this load see any copy that may still run.
  const std::size_t reading = slotOf(reading_.load(std::memory_order_seq_cst));
  std::size_t slot = 0;
  while (slot == newest || slot == reading) ++slot;
  const std::uint64_t at = kHeaderSize + slot * kSlotSize;
  std::memcpy(map_ + at, record.data(), record.size());
  NewestWord().store(at << 32 | record.size(), std::memory_order_seq_cst);
  newestSequence_ = sequence;
  return Put::Published;
}

void PrefRing::Clear() {
  if (!map_) return;
  NewestWord().store(0, std::memory_order_seq_cst);
  newestSequence_ = 0;
}

bool PrefRing::CopyNewest(std::string* bytes) const {
  if (!map_) return false;
  for (;;) {
    const std::uint64_t newest = NewestWord().load(std::memory_order_seq_cst);
    if (newest == 0) return false;
    reading_.store(newest, std::memory_order_seq_cst);
    if (NewestWord().load(std::memory_order_seq_cst) != newest) {
      reading_.store(0, std::memory_order_seq_cst);
      continue;
    }
    const std::uint64_t at = newest >> 32;
    const std::uint64_t length = newest & 0xffffffffu;
    bytes->assign(reinterpret_cast<const char*>(map_ + at), length);
    reading_.store(0, std::memory_order_seq_cst);
    return true;
  }
}

void PrefRing::Close(bool remove) {
  if (map_) ::munmap(map_, kSize);
  map_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (remove && !path_.empty()) ::unlink(path_.c_str());
}

}  // namespace stunt
