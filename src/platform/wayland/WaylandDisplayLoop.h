#pragma once

#include <wayland-client.h>

#include "platform/linux/SaverLoop.h"

namespace parqueta::wayland {

// A Wayland display's part in the loop's sleep, for whatever drives a display
// connection through linux::SaverLoop: before it sleeps, the events already
// queued are handled first and the requests are flushed (a full socket sends
// the rest once it drains); after it, the events read, or the read given up.
linux::LoopConnection::Readiness PrepareDisplayToSleep(wl_display* display);
bool FinishDisplaySleep(wl_display* display, bool readable);

}  // namespace parqueta::wayland
