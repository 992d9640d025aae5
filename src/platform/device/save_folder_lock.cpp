/*
 * Holds an exclusive flock through an open descriptor, which is itself the lock: fd_ is -1
 * whenever nothing is held. Acquire stores the descriptor only after the lock is won and closes it
 * when locking fails. A move hands the descriptor over and leaves -1 behind, so a single object
 * closes it.
 */
#include "platform/device/save_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace stunt {

SaveFolderLock::~SaveFolderLock() { Release(); }

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SaveFolderLock::Status SaveFolderLock::Acquire(const std::string& lockPath, std::string* reason, long* holder) {
  if (holder) *holder = 0;
  // flock belongs to the open file, not the process, so a lock still held here would make the new
  // descriptor report HeldElsewhere.
  Release();
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *reason = std::string("cannot create ") + lockPath + " (" + std::strerror(errno) + ")";
    return Status::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      if (holder) {
        char text[32] = {};
        const int readFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        // Reading one byte less than the zeroed buffer keeps the text terminated for strtol, which
        // stops at the newline.
        const ssize_t got = readFd >= 0 ? ::pread(readFd, text, sizeof text - 1, 0) : -1;
        if (readFd >= 0) ::close(readFd);
        if (got > 0) *holder = std::strtol(text, nullptr, 10);
      }
      return Status::HeldElsewhere;
    }
    *reason = std::string("cannot lock ") + lockPath + " (" + std::strerror(error) + ")";
    return Status::Failed;
  }
  // Who holds the save, for the message a second program shows; a folder that
  // cannot take the write still holds the lock.
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // the lock holds without the id
  }
  fd_ = fd;
  return Status::Acquired;
}

void SaveFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the descriptor drops the flock
  fd_ = -1;
}

}  // namespace stunt
