#pragma once

#include <X11/Xlib.h>

#include "AboutScreenArea.h"

namespace parqueta::x11 {

// The primary monitor as RandR 1.5 reports it; the first monitor when none is
// marked primary, and the whole screen when RandR cannot tell.
ScreenArea PrimaryMonitor(Display* display, int screen);

}  // namespace parqueta::x11
