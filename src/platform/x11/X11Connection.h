#pragma once

#include <X11/Xlib.h>

#include <functional>

#include "platform/linux/SaverLoop.h"

namespace parqueta::x11 {

// An X display as the Linux event loop drives it: each event read goes to
// handle, until stop() holds.
class X11Connection final : public linux::LoopConnection {
 public:
  X11Connection(Display* display, std::function<void(XEvent&)> handle, std::function<bool()> stop)
      : display_(display), handle_(std::move(handle)), stop_(std::move(stop)) {}

  int Fd() const override { return ConnectionNumber(display_); }
  bool DispatchPending() override;
  Readiness PrepareToSleep() override;
  // Xlib reads as it looks for events: nothing was announced.
  bool FinishSleep(bool) override { return true; }

 private:
  Display* display_;
  std::function<void(XEvent&)> handle_;
  std::function<bool()> stop_;
};

}  // namespace parqueta::x11
