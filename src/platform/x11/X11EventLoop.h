#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>

#include "platform/linux/SignalPipe.h"

namespace parqueta::x11 {

// Waits for the next X event, the next timer or a termination signal, whichever
// comes first. Returns false when a signal asks the program to end.
bool WaitForWork(Display* display, const linux::SignalPipe& signals,
                 std::optional<std::chrono::steady_clock::time_point> nextTimer);

}  // namespace parqueta::x11
