/*
 * Waits on a Wayland connection without blocking past a deadline or a signal. DispatchUntil()
 * alternates between running queued handlers and polling the socket together with the signal
 * descriptor; RoundTripUntil() builds on it with a sync callback as the condition. Once a read has
 * been prepared, each way on must either read or cancel it, since a read left pending would stall
 * other readers of the display.
 */
#include "WaylandDispatch.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "WaylandHandles.h"

namespace parqueta::wayland {

namespace {

int DispatchPending(wl_display* display, wl_event_queue* queue) {
  return queue != nullptr ? wl_display_dispatch_queue_pending(display, queue) : wl_display_dispatch_pending(display);
}

int PrepareRead(wl_display* display, wl_event_queue* queue) {
  return queue != nullptr ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display);
}

// Polls with a zero timeout, so it never waits; a negative descriptor counts as not readable.
bool Readable(int fd) {
  pollfd polled{fd, POLLIN, 0};
  return fd >= 0 && poll(&polled, 1, 0) > 0 && (polled.revents & POLLIN) != 0;
}

}  // namespace

WaitEnd DispatchUntil(wl_display* display, wl_event_queue* queue, int signalFd,
                      std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done) {
  for (;;) {
    if (DispatchPending(display, queue) < 0) return WaitEnd::Broken;
    if (done()) return WaitEnd::Done;
    // A signal that came while events were being handled ends the wait even
    // where the compositor keeps sending.
    if (Readable(signalFd)) return WaitEnd::Signalled;
    // Another thread's reader (there is none) or events queued meanwhile:
    // prepare_read refuses until the queue is empty.
    while (PrepareRead(display, queue) != 0) {
      if (DispatchPending(display, queue) < 0) return WaitEnd::Broken;
    }
    // Handlers run by the loop just above may have fulfilled the condition, and sleeping now could
    // wait for an event that has already come.
    if (done()) {
      wl_display_cancel_read(display);
      return WaitEnd::Done;
    }
    // A full socket takes the rest once the compositor reads: POLLOUT says when.
    bool unsent = false;
    if (wl_display_flush(display) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(display);
        return WaitEnd::Broken;
      }
      unsent = true;
    }
    // Rounded up, so 0.4 ms left becomes a 1 ms wait instead of counting as expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      wl_display_cancel_read(display);
      return WaitEnd::TimedOut;
    }
    pollfd fds[2] = {{wl_display_get_fd(display), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                     {signalFd, POLLIN, 0}};
    // The cap keeps the value within int; a wait cut short at 60 s just goes round again and
    // recomputes what is left.
    const int polled = poll(fds, signalFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (polled < 0) {
      wl_display_cancel_read(display);
      if (errno == EINTR) continue;
      return WaitEnd::Broken;
    }
    if (signalFd >= 0 && (fds[1].revents & POLLIN) != 0) {
      wl_display_cancel_read(display);
      return WaitEnd::Signalled;
    }
    // Errors and hang-ups go to the read too, which reports the broken connection. A successful
    // read only queues events; the next pass dispatches them.
    if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      if (wl_display_read_events(display) < 0) return WaitEnd::Broken;
    } else {
      wl_display_cancel_read(display);
    }
  }
}

WaitEnd RoundTripUntil(wl_display* display, int signalFd, std::chrono::steady_clock::time_point deadline) {
  bool answered = false;
  static const wl_callback_listener listener = {
      .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
  };
  // Let go however the wait ends: an answer that comes later finds no listener.
  const UniqueCallback callback(wl_display_sync(display));
  // The listener writes to a local variable, which is valid because the callback is destroyed
  // before this function returns.
  wl_callback_add_listener(callback.get(), &listener, &answered);
  return DispatchUntil(display, nullptr, signalFd, deadline, [&] { return answered; });
}

std::string ConnectionError(wl_display* display) {
  const int error = wl_display_get_error(display);
  // For EPROTO the details come from libwayland, as the errno text alone would not tell which
  // object was misused.
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    return "protocol error on " + std::string(interface != nullptr ? interface->name : "an unknown object") + "@" +
           std::to_string(id) + ", code " + std::to_string(code);
  }
  if (error == 0) return "the connection was closed";
  return std::strerror(error);
}

}  // namespace parqueta::wayland
