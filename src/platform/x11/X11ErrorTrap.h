#pragma once

#include <X11/Xlib.h>

#include "X11DisplayErrors.h"

namespace parqueta::x11 {

// Catches the X errors of a stretch of requests instead of letting Xlib end the
// program. Traps nest; the caller's requests are synced before asking.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  bool Caught();
  unsigned char ErrorCode() const { return errors_.TrappedError(); }

 private:
  Display* display_;
  DisplayErrors& errors_;
};

}  // namespace parqueta::x11
