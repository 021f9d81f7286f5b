#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/linux/SignalPipe.h"

namespace parqueta::linux {
namespace {

// Sets a signal's disposition for one test and puts the old one back after.
class SignalDisposition {
 public:
  SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &saved_);
  }
  ~SignalDisposition() { sigaction(signal_, &saved_, nullptr); }
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

 private:
  int signal_;
  struct sigaction saved_ {};
};

void (*CurrentHandler(int signal))(int) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

bool Readable(int descriptor) {
  pollfd entry{descriptor, POLLIN, 0};
  return poll(&entry, 1, 0) == 1;
}

// The other end of the pipe whose read end is given: the descriptor of this
// process naming the same pipe.
int OtherEnd(int readEnd) {
  namespace fs = std::filesystem;
  const fs::path self = "/proc/self/fd";
  const fs::path pipe = fs::read_symlink(self / std::to_string(readEnd));
  for (const auto& entry : fs::directory_iterator(self)) {
    const int descriptor = std::stoi(entry.path().filename().string());
    std::error_code error;
    if (descriptor != readEnd && fs::read_symlink(entry.path(), error) == pipe) return descriptor;
  }
  return -1;
}

TEST(LinuxSignalPipe, ASignalIgnoredAtStartStaysIgnored) {
  const SignalDisposition ignored(SIGHUP, SIG_IGN);  // as under nohup
  {
    const SignalPipe pipe;
    EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
    raise(SIGHUP);
    EXPECT_FALSE(pipe.Raised());
    EXPECT_FALSE(Readable(pipe.ReadEnd()));

    raise(SIGTERM);  // still handled
    EXPECT_TRUE(pipe.Raised());
    EXPECT_TRUE(Readable(pipe.ReadEnd()));
  }
  EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
  EXPECT_EQ(CurrentHandler(SIGTERM), SIG_DFL);
}

// The handler's write fails once the pipe is full; the interrupted code's
// errno must survive that.
TEST(LinuxSignalPipe, AHandledSignalKeepsErrno) {
  const SignalDisposition defaulted(SIGTERM, SIG_DFL);
  const SignalPipe pipe;
  ASSERT_GE(pipe.ReadEnd(), 0);
  const int writeEnd = OtherEnd(pipe.ReadEnd());
  ASSERT_GE(writeEnd, 0);
  // A blocking write end would hang the handler (and this test) on a full pipe.
  ASSERT_TRUE(fcntl(writeEnd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(writeEnd, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(pipe.ReadEnd(), F_GETFD) & FD_CLOEXEC);

  const int capacity = fcntl(pipe.ReadEnd(), F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  for (int i = 0; i <= capacity; ++i) raise(SIGTERM);
  int queued = 0;
  ioctl(pipe.ReadEnd(), FIONREAD, &queued);
  ASSERT_EQ(queued, capacity) << "the pipe should be full";

  errno = EDOM;
  raise(SIGTERM);
  EXPECT_EQ(errno, EDOM);
  EXPECT_TRUE(pipe.Raised());
}

}  // namespace
}  // namespace parqueta::linux
