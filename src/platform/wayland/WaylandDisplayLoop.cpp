/*
 * Splits libwayland's prepare and read around the loop's sleep. After Sleep or SleepUnsent the
 * prepared read is still open, and FinishDisplaySleep() must settle it by reading or cancelling;
 * EventsWaiting and Broken leave none open.
 */
#include "WaylandDisplayLoop.h"

#include <cerrno>

namespace parqueta::wayland {

using Readiness = linux::LoopConnection::Readiness;

Readiness PrepareDisplayToSleep(wl_display* display) {
  if (wl_display_prepare_read(display) != 0) return Readiness::EventsWaiting;
  if (wl_display_flush(display) < 0) {
    // POLLOUT wakes the loop when the socket has room again.
    if (errno == EAGAIN) return Readiness::SleepUnsent;
    wl_display_cancel_read(display);
    return Readiness::Broken;
  }
  return Readiness::Sleep;
}

bool FinishDisplaySleep(wl_display* display, bool readable) {
  if (readable) return wl_display_read_events(display) >= 0;
  wl_display_cancel_read(display);
  return true;
}

}  // namespace parqueta::wayland
