#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "engine/Rect.h"

namespace parqueta::x11 {

// The monitors' rectangles on the root window, primary first where RandR says
// which it is; the whole screen when RandR lists none.
std::vector<Rect> MonitorRects(Display* display);

}  // namespace parqueta::x11
