#pragma once

#include <windows.h>

#include <vector>

#include "shell/OutputLayout.h"

namespace parqueta::win32 {

// Every monitor on the virtual screen, in the system's own order, named by its
// display device ("\\.\DISPLAY1"), which stays the same when its resolution
// changes.
std::vector<Output> MonitorOutputs();

inline RECT ToRect(const Rect& area) { return {area.left, area.top, area.right, area.bottom}; }

}  // namespace parqueta::win32
