#pragma once

#include <X11/Xlib.h>

namespace parqueta::x11 {

// Shows the About box on the display and returns when it is closed (which ends
// the program); the result is the process exit status.
int RunAboutWindow(Display* display);

}  // namespace parqueta::x11
