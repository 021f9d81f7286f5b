#include "SignalPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace parqueta::linux {

namespace {
volatile sig_atomic_t raised = 0;
volatile sig_atomic_t signalWriteEnd = -1;

void OnSignal(int) {
  // The interrupted code may be about to read errno; a failed write (a full
  // pipe) must not change it under its feet.
  const int savedErrno = errno;
  raised = 1;
  const int writeEnd = signalWriteEnd;
  if (writeEnd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
  }
  errno = savedErrno;
}
}  // namespace

SignalPipe::SignalPipe() {
  previousWriteEnd_ = signalWriteEnd;
  // A signal seen before any pipe existed would have ended the process, so a
  // flag still set is left from an earlier pipe, not news for this one.
  if (previousWriteEnd_ < 0) raised = 0;
  int ends[2];
  // Non-blocking, so the handler never waits on a full pipe; close-on-exec, so
  // a started program does not inherit it.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    signalWriteEnd = writeEnd_;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    // Whoever started us with the signal ignored (nohup, a daemon) meant it.
    if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0 || previous_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

SignalPipe::~SignalPipe() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  signalWriteEnd = previousWriteEnd_;
  if (readEnd_ >= 0) close(readEnd_);
  if (writeEnd_ >= 0) close(writeEnd_);
}

bool SignalPipe::Raised() const { return raised != 0; }

}  // namespace parqueta::linux
