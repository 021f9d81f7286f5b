#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "shell/OutputLayout.h"

namespace parqueta::x11 {

// RandR's first event number when the server lists monitors (RandR 1.5), so
// that their changes can be followed; -1 when it does not.
int MonitorEventBase(Display* display);

// The monitors RandR lists on the root window, each named after its RandR
// monitor (an output's name such as "DP-1", which stays the same when its
// resolution changes), the primary first; none when the server lists none.
std::vector<Output> RandrMonitors(Display* display);

// The monitors to cover: those RandR lists, or else the whole screen as one
// nameless monitor.
std::vector<Output> MonitorOutputs(Display* display);

}  // namespace parqueta::x11
