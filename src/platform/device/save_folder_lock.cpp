#include "platform/device/save_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

SaveFolderLock::Status SaveFolderLock::Acquire(const std::string& lockPath, std::string* reason) {
  Release();
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *reason = std::string("cannot create ") + lockPath + " (" + std::strerror(errno) + ")";
    return Status::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Status::HeldElsewhere;
    *reason = std::string("cannot lock ") + lockPath + " (" + std::strerror(error) + ")";
    return Status::Failed;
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
