#pragma once

#include <string>

namespace stunt {

// Marks a save folder as owned by one open store. The game keeps every value in
// memory and writes only its own changes, so two live stores on one file would
// silently undo each other's writes; the second opener therefore steps aside.
// An advisory flock() on a file beside the save: the kernel drops it when the
// owner dies, even by SIGKILL, and it never touches SQLite's own POSIX locks on
// the database file.
class SaveFolderLock {
 public:
  enum class Status { Acquired, HeldElsewhere, Failed };

  SaveFolderLock() = default;
  ~SaveFolderLock();
  SaveFolderLock(SaveFolderLock&& other) noexcept;
  SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  // On Failed, *reason says why (the lock file could not be created). The owner
  // writes its process id into the file; on HeldElsewhere *holder is that id
  // (0 when the file does not say).
  Status Acquire(const std::string& lockPath, std::string* reason, long* holder = nullptr);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace stunt
