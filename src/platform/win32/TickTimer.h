#pragma once

#include <windows.h>

#include "Handles.h"

namespace parqueta::win32 {

// A one-shot timer for a saver window's ticks that keeps to the millisecond:
// SetTimer's ticks land on the system timer's steps (15.6 ms), so a 40 ms
// interval armed anew after each tick comes every 46.9 ms. A high-resolution
// waitable timer does not round; where the system has none, an ordinary one
// stands in. The message loop waits on Handle() beside the messages.
class TickTimer {
 public:
  TickTimer();

  bool Valid() const { return static_cast<bool>(timer_); }
  // Signals Handle() once, the interval from now; a timer already armed is
  // armed afresh.
  bool Arm(unsigned milliseconds);
  void Cancel();
  bool Armed() const { return armed_; }
  // Called once Handle() has signalled: the timer is no longer armed.
  void Fired() { armed_ = false; }
  HANDLE Handle() const { return timer_.Get(); }

 private:
  UniqueHandle timer_;
  bool armed_ = false;
};

}  // namespace parqueta::win32
