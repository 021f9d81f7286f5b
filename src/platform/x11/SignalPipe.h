#pragma once

namespace parqueta::x11 {

// Turns SIGTERM, SIGINT and SIGHUP into a readable pipe, so an event loop that
// polls it ends cleanly (and exits 0) instead of dying mid-frame.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int ReadEnd() const { return readEnd_; }
  bool Raised() const;

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace parqueta::x11
