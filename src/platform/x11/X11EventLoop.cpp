/*
 * Looks at the signal and at Xlib's own queue before it polls, since events already read into that
 * queue no longer make the socket readable.
 */
#include "X11EventLoop.h"

#include <poll.h>

#include <algorithm>

namespace parqueta::x11 {

bool WaitForWork(Display* display, const linux::SignalPipe& signals,
                 std::optional<std::chrono::steady_clock::time_point> nextTimer) {
  if (signals.Raised()) return false;
  if (XPending(display) > 0) return true;  // also sends what is queued
  int timeoutMs = -1;
  if (nextTimer) {
    // Rounded up so as not to wake early: 0.3 ms left waits 1 ms, an overdue timer 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nextTimer - std::chrono::steady_clock::now());
    timeoutMs = static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {signals.ReadEnd(), POLLIN, 0}};
  poll(fds, signals.ReadEnd() >= 0 ? 2 : 1, timeoutMs);
  return !signals.Raised();
}

}  // namespace parqueta::x11
