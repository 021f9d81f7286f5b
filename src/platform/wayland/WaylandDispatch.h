#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <string>

namespace parqueta::wayland {

// How a bounded wait on the compositor ended.
enum class WaitEnd {
  Done,       // what was waited for came
  TimedOut,   // the deadline passed first
  Signalled,  // the signal pipe became readable: the program is asked to end
  Broken,     // the connection broke (the compositor went, or a protocol error)
};

// Reads and dispatches the events of one queue (null: the display's default
// queue) until done() holds, the deadline passes, signalFd (ignored when < 0)
// becomes readable, or the connection breaks. Requests that do not fit the
// socket yet go out as it drains. The other queues' events wait for their
// own dispatch. A compositor that accepted the connection but never answers
// cannot hold the program past the deadline or a signal.
WaitEnd DispatchUntil(wl_display* display, wl_event_queue* queue, int signalFd,
                      std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done);

// wl_display_roundtrip on the default queue within the same limits: once it
// gives Done, the compositor has handled every request sent before and its
// answers have been dispatched.
WaitEnd RoundTripUntil(wl_display* display, int signalFd, std::chrono::steady_clock::time_point deadline);

// Why the connection broke, for a message: a protocol error names the
// interface, the object and the code; anything else the system's error.
std::string ConnectionError(wl_display* display);

}  // namespace parqueta::wayland
