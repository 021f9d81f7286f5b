#pragma once

#include <windows.h>

namespace parqueta::win32 {

// A window's resolution, for a program that declares itself aware of each
// monitor's: Windows then draws it unscaled and the program sizes it. The
// per-monitor calls came with Windows 10 (1607); on older systems the one
// resolution of the whole desktop stands in for every monitor.

// The resolution the window is drawn at.
int WindowDpi(HWND window);
// The desktop's resolution, for a window not made yet.
int SystemDpi();
// The outer rectangle of a window with that client rectangle at that
// resolution (its caption and frame scale too).
RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, int dpi);
// A system metric (SM_CXVSCROLL ...) at that resolution.
int SystemMetricForDpi(int index, int dpi);

}  // namespace parqueta::win32
