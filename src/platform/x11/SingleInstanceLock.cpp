/*
 * Holds an exclusive flock on a per-user file for as long as the descriptor stays open; closing it
 * releases the lock, and the file itself stays behind.
 */
#include "SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace parqueta::x11 {

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

std::string SingleInstanceLock::LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') return std::string(runtime) + "/parqueta.lock";
  return "/tmp/parqueta-" + std::to_string(getuid()) + ".lock";
}

bool SingleInstanceLock::Acquire() {
  // O_NOFOLLOW: in a shared /tmp, someone else's link must not redirect us.
  fd_ = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Without a lock file there is nothing to compare with, so the program may run.
  if (fd_ < 0) return true;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  // Read before close(), which can overwrite errno.
  const bool heldElsewhere = errno == EWOULDBLOCK;
  close(fd_);
  fd_ = -1;
  return !heldElsewhere;
}

}  // namespace parqueta::x11
