#include "SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace parqueta::linux {

namespace {

std::string Octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

void Warn(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "parqueta: not using the lock '%s': %s; running without the one-saver check\n",
               path.c_str(), reason.c_str());
}

// XDG_RUNTIME_DIR as the lock's folder: absolute, a folder of ours that only we
// can enter (mode 0700). One that is missing or that others may use is no place
// for the lock: our own folder under the shared one takes its place.
std::string UsableRuntimeDir(const char* runtimeDir) {
  if (runtimeDir == nullptr || *runtimeDir != '/') return {};
  struct stat status {};
  if (stat(runtimeDir, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 0777) != 0700) {
    return {};
  }
  return runtimeDir;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(std::string fileName)
    : SingleInstanceLock(std::getenv("XDG_RUNTIME_DIR"), "/tmp", std::move(fileName)) {}

SingleInstanceLock::SingleInstanceLock(const char* runtimeDir, std::string sharedTemp, std::string fileName)
    : runtimeDir_(UsableRuntimeDir(runtimeDir)),
      sharedTemp_(std::move(sharedTemp)),
      fileName_(std::move(fileName)) {}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

std::string SingleInstanceLock::OwnFolder() const {
  return sharedTemp_ + "/parqueta-" + std::to_string(getuid());
}

std::string SingleInstanceLock::Path() const {
  return (runtimeDir_.empty() ? OwnFolder() : runtimeDir_) + "/" + fileName_;
}

std::string SingleInstanceLock::LockPath() { return SingleInstanceLock().Path(); }

std::string SingleInstanceLock::PrepareOwnFolder() const {
  const std::string folder = OwnFolder();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
  // In a shared folder the name may have been taken first by someone else; the
  // sticky bit of /tmp keeps a folder that passes these checks ours afterwards.
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISLNK(status.st_mode)) return "its folder is a symbolic link";
  if (!S_ISDIR(status.st_mode)) return "its folder is not a folder";
  if (status.st_uid != geteuid()) return "its folder belongs to another user (uid " + std::to_string(status.st_uid) + ")";
  if ((status.st_mode & 077) != 0) {
    return "its folder is open to other users (mode " + Octal(status.st_mode & 07777) + ", not 0700)";
  }
  return {};
}

bool SingleInstanceLock::Acquire() {
  const std::string path = Path();
  if (runtimeDir_.empty()) {
    if (const std::string problem = PrepareOwnFolder(); !problem.empty()) {
      Warn(path, problem);
      return true;
    }
  }
  // O_NOFOLLOW: a link must not redirect us to a file of someone else's
  // choosing; O_NONBLOCK: a FIFO put there must not hang us.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    Warn(path, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return true;
  }
  fd_ = fd;
  struct stat status {};
  std::string problem;
  if (fstat(fd_, &status) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = "it is not a regular file";
  } else if (status.st_uid != geteuid()) {
    problem = "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
  }
  bool heldElsewhere = false;
  if (problem.empty()) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    heldElsewhere = errno == EWOULDBLOCK;
    if (!heldElsewhere) problem = std::strerror(errno);
  }
  close(fd_);
  fd_ = -1;
  if (heldElsewhere) return false;
  Warn(path, problem);
  return true;
}

}  // namespace parqueta::linux
