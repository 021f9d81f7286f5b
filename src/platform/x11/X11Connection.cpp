#include "X11Connection.h"

namespace parqueta::x11 {

bool X11Connection::DispatchPending() {
  while (!stop_() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    handle_(event);
  }
  return true;
}

linux::LoopConnection::Readiness X11Connection::PrepareToSleep() {
  // XPending sends what is queued and reads what has come; a closed
  // connection ends the program in Xlib's own handler.
  return XPending(display_) > 0 ? Readiness::EventsWaiting : Readiness::Sleep;
}

}  // namespace parqueta::x11
