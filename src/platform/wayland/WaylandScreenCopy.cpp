#include "WaylandScreenCopy.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "WaylandShmBuffer.h"
#include "WaylandShmFormat.h"
#include "WaylandApplication.h"
#include "WaylandOutput.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace parqueta::wayland {

namespace {

constexpr auto kCopyTimeout = std::chrono::seconds(2);

struct Offer {
  std::uint32_t format;
  int width;
  int height;
  int stride;
};

// One copy's state as the compositor's events fill it in.
struct CopyState {
  std::vector<Offer> offers;
  bool offersDone = false;  // every shm offer is known
  bool yInvert = false;
  bool ready = false;
  bool failed = false;
};

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
           std::uint32_t height, std::uint32_t stride) {
          auto* state = static_cast<CopyState*>(data);
          state->offers.push_back(
              {format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride)});
          // Before version 3 the one shm offer is all there is.
          if (zwlr_screencopy_frame_v1_get_version(frame) < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION) {
            state->offersDone = true;
          }
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
          static_cast<CopyState*>(data)->yInvert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<CopyState*>(data)->ready = true; },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<CopyState*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<CopyState*>(data)->offersDone = true; },
};

// Reads and dispatches the copy's own queue until done() or the deadline; the
// other queues' events wait for the main loop. False on a timeout or a broken
// connection.
template <typename Done>
bool DispatchUntil(wl_display* display, wl_event_queue* queue, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kCopyTimeout;
  while (!done()) {
    if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
    if (done()) return true;
    while (wl_display_prepare_read_queue(display, queue) != 0) {
      if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
    }
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int polled = poll(&fd, 1, static_cast<int>(left.count()));
    if (polled <= 0) {
      wl_display_cancel_read(display);
      if (polled < 0 && errno == EINTR) continue;
      if (polled == 0) return false;
      return false;
    }
    if (wl_display_read_events(display) < 0) return false;
  }
  return true;
}

}  // namespace

Outcome CopyOutputInto(WaylandApplication& application, const WaylandOutput& output, Picture& picture) {
  zwlr_screencopy_manager_v1* manager = application.ScreenCopier();
  if (manager == nullptr) return Outcome::Fail("the compositor offers no screen copy");
  if (output.Handle() == nullptr) return Outcome::Fail("the output is gone");
  wl_display* display = application.Display();
  const UniqueQueue queue(wl_display_create_queue(display));
  // Made through a wrapper on the copy's own queue, so its events never reach
  // the main loop's handlers, even those sent before the listener is set.
  auto* wrapper = static_cast<zwlr_screencopy_manager_v1*>(wl_proxy_create_wrapper(manager));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue.get());
  CopyState state;
  UniqueScreenCopyFrame frame(
      zwlr_screencopy_manager_v1_capture_output(wrapper, 0, output.Handle()));
  wl_proxy_wrapper_destroy(wrapper);
  zwlr_screencopy_frame_v1_add_listener(frame.get(), &kFrameListener, &state);

  if (!DispatchUntil(display, queue.get(), [&] { return state.offersDone || state.failed; }) || state.failed) {
    return Outcome::Fail("the compositor did not copy the screen");
  }
  std::optional<Offer> chosen;
  for (const Offer& offer : state.offers) {
    if (ShmFormatReadable(offer.format)) {
      chosen = offer;
      break;
    }
  }
  if (!chosen) return Outcome::Fail("the compositor copies the screen only in pixel formats the saver cannot read");
  auto buffer = ShmBuffer::Create(application.Shm(), chosen->width, chosen->height, chosen->stride, chosen->format);
  if (!buffer.Succeeded()) return Outcome::Fail(buffer.Error());
  zwlr_screencopy_frame_v1_copy(frame.get(), buffer.Value()->Handle());
  if (!DispatchUntil(display, queue.get(), [&] { return state.ready || state.failed; }) || state.failed) {
    return Outcome::Fail("the compositor did not copy the screen");
  }
  const ShmImage image{buffer.Value()->Data(), chosen->width, chosen->height, chosen->stride, chosen->format,
                       state.yInvert, output.Transform()};
  CopyShmImage(image, picture);
  // The frame goes before its queue.
  frame.reset();
  return Outcome::Ok();
}

}  // namespace parqueta::wayland
