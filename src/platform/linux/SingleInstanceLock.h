#pragma once

#include <string>

namespace parqueta::linux {

// One saver at a time per user: an flock on a file in $XDG_RUNTIME_DIR, else in
// a folder of our own under /tmp (parqueta-UID, mode 0700). An XDG_RUNTIME_DIR
// that is missing, not a folder, not ours or not 0700 counts as unset. The lock
// dies with the process, so a crashed saver never blocks the next.
class SingleInstanceLock {
 public:
  // Reads XDG_RUNTIME_DIR from the environment and shares /tmp. fileName
  // names the lock: the saver's, or another program part's of its own (the
  // idle watcher's).
  explicit SingleInstanceLock(std::string fileName = kSaverLock);
  // runtimeDir as XDG_RUNTIME_DIR would be (null, empty, relative or unusable:
  // unset);
  // sharedTemp is the folder all users share, /tmp outside tests.
  SingleInstanceLock(const char* runtimeDir, std::string sharedTemp, std::string fileName = kSaverLock);

  static constexpr const char* kSaverLock = "parqueta.lock";
  static constexpr const char* kIdleWatcherLock = "parqueta-idle.lock";
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // False only when another of our own processes holds the lock. A lock that
  // cannot be used safely (another user's file or folder, a link, not a plain
  // file) lets this instance run after a line on stderr saying why: a lock
  // someone else planted must never keep our saver from running.
  bool Acquire();

  // The lock file.
  std::string Path() const;
  static std::string LockPath();

 private:
  // Makes or checks our folder under sharedTemp; empty when usable, else why not.
  std::string PrepareOwnFolder() const;
  std::string OwnFolder() const;

  std::string runtimeDir_;  // empty when unset
  std::string sharedTemp_;
  std::string fileName_;
  int fd_ = -1;
};

}  // namespace parqueta::linux
