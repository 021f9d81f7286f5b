#pragma once

#include <string>

namespace parqueta::x11 {

// One saver at a time per user: an flock on a file under $XDG_RUNTIME_DIR (or
// /tmp). The lock dies with the process, so a crashed saver never blocks the next.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False only when another process holds the lock; a lock file that cannot be
  // made at all lets this instance run.
  bool Acquire();

  static std::string LockPath();

 private:
  int fd_ = -1;
};

}  // namespace parqueta::x11
