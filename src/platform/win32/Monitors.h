#pragma once

#include <windows.h>

#include <vector>

namespace parqueta::win32 {

// Every monitor's rectangle on the virtual screen, in the system's own order.
std::vector<RECT> MonitorRects();

}  // namespace parqueta::win32
