#pragma once

#include <X11/Xlib.h>

namespace parqueta::x11 {

// The resolution to lay the About box out for: the Xft.dpi resource the
// desktop publishes (xrdb), else the screen's size in pixels and millimetres;
// never below 96.
int AboutDpi(Display* display, int screen);

}  // namespace parqueta::x11
