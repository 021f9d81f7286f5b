/*
 * Starts the saver as a child process and follows its end through a pidfd, which becomes readable
 * when the child exits. Launch hands pid and pidfd to a SpawnedSaver; the loop sleeps on Fd, and
 * DispatchPending then collects the exit status through Reap. Stop, which the destructor also
 * runs, ends a child that is still there.
 */
#include "SpawnedSaver.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace parqueta::linux {

namespace {

// How long a saver asked to end may take before it is killed: it only has to
// take its windows down.
constexpr int kStopWaitMilliseconds = 5000;

class SpawnedSaver final : public SaverProcess {
 public:
  SpawnedSaver(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~SpawnedSaver() override {
    // Stop polls pidfd_, so the descriptor is closed only afterwards.
    Stop();
    close(pidfd_);
  }
  SpawnedSaver(const SpawnedSaver&) = delete;
  SpawnedSaver& operator=(const SpawnedSaver&) = delete;

  int Fd() const override { return pidfd_; }
  bool DispatchPending() override {
    Reap(WNOHANG);
    return true;
  }
  Readiness PrepareToSleep() override { return Readiness::Sleep; }
  bool FinishSleep(bool) override { return true; }
  bool Ended() const override { return ended_; }
  int Status() const override { return status_; }

  void Stop() override {
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (ended_) return;
    kill(pid_, SIGTERM);
    pollfd fd{pidfd_, POLLIN, 0};
    while (poll(&fd, 1, kStopWaitMilliseconds) < 0 && errno == EINTR) {
    }
    if (!Reap(WNOHANG)) {
      kill(pid_, SIGKILL);
      Reap(0);
    }
  }

 private:
  // True once the child is reaped.
  bool Reap(int options) {
    if (ended_) return true;
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    // With WNOHANG a child still running gives 0, which leaves ended_ false.
    if (got != pid_) return false;
    ended_ = true;
    // An exit with code 3 gives 3; an end by SIGTERM (15) gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  pid_t pid_;
  int pidfd_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace

std::unique_ptr<SaverProcess> SpawnedSaverLauncher::Launch(std::string& why) {
  std::vector<char*> argv;
  std::string name = "parqueta";
  argv.push_back(name.data());
  // The pointers lead into name and arguments_, which both outlive the posix_spawn call.
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ); error != 0) {
    why = program_ + ": " + std::strerror(error);
    return nullptr;
  }
  // A child that already ended is still there to open until it is reaped.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    why = std::string("cannot watch the saver's process: ") + std::strerror(errno);
    // Without a pidfd the loop could not see the child end, so it is killed and reaped here.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return nullptr;
  }
  return std::make_unique<SpawnedSaver>(pid, pidfd);
}

}  // namespace parqueta::linux
