#pragma once

#include <X11/Xlib.h>

namespace parqueta::x11 {

// Catches the X errors of a stretch of requests instead of letting Xlib end the
// program; the caller syncs before asking. One trap at a time.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  bool Caught();
  unsigned char ErrorCode() const;

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace parqueta::x11
