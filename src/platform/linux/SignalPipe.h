#pragma once

#include <csignal>

namespace parqueta::linux {

// Turns SIGTERM, SIGINT and SIGHUP into a readable pipe, so an event loop that
// polls it ends cleanly (and exits 0) instead of dying mid-frame. A signal that
// was ignored when the pipe was made (as nohup does with SIGHUP) stays ignored,
// and each signal gets back its own earlier handling when the pipe goes.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int ReadEnd() const { return readEnd_; }
  bool Raised() const;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

  int readEnd_ = -1;
  int writeEnd_ = -1;
  int previousWriteEnd_ = -1;  // of a pipe made before this one and still alive
  struct sigaction previous_[3] = {};
  bool installed_[3] = {};
};

}  // namespace parqueta::linux
