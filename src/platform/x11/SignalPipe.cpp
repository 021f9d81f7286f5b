/*
 * The handler sets a flag and writes a byte to the pipe, which wakes a loop that polls the read
 * end. A handler receives no object, so both live in file-level variables, which all SignalPipe
 * objects share.
 */
#include "SignalPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace parqueta::x11 {

namespace {
volatile sig_atomic_t raised = 0;
int signalWriteEnd = -1;

void OnSignal(int) {
  raised = 1;
  if (signalWriteEnd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalWriteEnd, &byte, 1);
  }
}
}  // namespace

SignalPipe::SignalPipe() {
  int ends[2];
  // Non-blocking, so a full pipe cannot stall the handler. If no pipe can be made, Raised() still
  // works.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    signalWriteEnd = writeEnd_;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

SignalPipe::~SignalPipe() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Default actions return before the descriptors close, so a late signal cannot write to a closed
  // one.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  signalWriteEnd = -1;
  if (readEnd_ >= 0) close(readEnd_);
  if (writeEnd_ >= 0) close(writeEnd_);
}

bool SignalPipe::Raised() const { return raised != 0; }

}  // namespace parqueta::x11
