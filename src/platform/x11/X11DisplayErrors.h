#pragma once

#include <X11/Xlib.h>

namespace parqueta::x11 {

// What one display's protocol errors mean to us. Xlib ends the program on any
// error by default; this record, kept on the display itself (Xlib's extension
// data, freed when the display closes), catches the errors of a trapped stretch
// of requests and those about another client's window that may vanish at any
// time. Nothing of it is global, so two displays never share it.
class DisplayErrors {
 public:
  // The display's record, made and hooked into Xlib the first time it is asked for.
  static DisplayErrors& Of(Display* display);

  // Errors about this window, which another client owns, mean it is gone rather
  // than that the program must end. Set it before the first request on it.
  void TolerateLossOf(Window window) { foreign_ = window; }
  // The tolerated window, once an error has shown that it is gone; 0 before.
  Window LostWindow() const { return lost_ ? foreign_ : 0; }

  // A trapped stretch: every error in it is caught and the first one's code kept.
  void BeginTrap();
  void EndTrap();
  unsigned char TrappedError() const { return trapped_; }

 private:
  DisplayErrors() = default;
  // True when the error is taken care of here.
  bool Take(unsigned char code, XID resource);

  int trapDepth_ = 0;
  unsigned char trapped_ = 0;
  Window foreign_ = 0;
  bool lost_ = false;

  friend struct DisplayErrorsHook;
};

}  // namespace parqueta::x11
