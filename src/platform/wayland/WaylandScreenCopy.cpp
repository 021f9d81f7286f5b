/*
 * Takes a still picture of each given output and keeps it until a caller wants it as a Picture.
 * The constructor does all the waiting: it asks for a frame per output on a private event queue,
 * then alternates between dispatching that queue, where the listener only records what the
 * compositor said, and Advance, which answers complete offers with a buffer and a copy request. It
 * returns once each Copy is either ready or has a failure text. CopyInto can then be called
 * without touching the connection, since it only reads that settled state.
 */
#include "WaylandScreenCopy.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "WaylandApplication.h"
#include "WaylandDispatch.h"
#include "WaylandOutput.h"
#include "WaylandShmBuffer.h"
#include "WaylandShmFormat.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace parqueta::wayland {

namespace {

// One buffer layout the compositor proposes for a frame. Its size and stride are used unchanged
// for the buffer, because the protocol refuses a copy into a buffer that does not match the offer.
struct Offer {
  std::uint32_t format;
  int width;
  int height;
  int stride;
};

}  // namespace

// Moves in one direction: offers arrive, offersDone is set, a buffer is made and the copy
// requested, then ready; a failure can end it on the way. The frame's listener holds this object's
// address, so it lives behind a unique_ptr and stays put while copies_ grows.
struct ScreenCopies::Copy {
  const WaylandOutput* output = nullptr;
  UniqueScreenCopyFrame frame;
  std::vector<Offer> offers;
  bool offersDone = false;  // every shm offer is known
  bool yInvert = false;
  bool ready = false;
  // Why there is no copy; empty while there may still be one.
  std::string failure;
  std::optional<Offer> chosen;
  // Also marks that the copy was requested: Advance skips a Copy that has one, so no frame is
  // asked to copy twice.
  std::unique_ptr<ShmBuffer> buffer;

  bool Settled() const { return ready || !failure.empty(); }
};

namespace {

using Copy = ScreenCopies::Copy;

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
           std::uint32_t height, std::uint32_t stride) {
          auto* copy = static_cast<Copy*>(data);
          copy->offers.push_back(
              {format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride)});
          // Before version 3 the one shm offer is all there is.
          if (zwlr_screencopy_frame_v1_get_version(frame) < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION) {
            copy->offersDone = true;
          }
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
          // Kept for CopyInto, since the rows are only turned when the picture is filled: with
          // 1080 rows, source row 0 is then read from row 1079.
          static_cast<Copy*>(data)->yInvert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<Copy*>(data)->ready = true; },
    .failed =
        [](void* data, zwlr_screencopy_frame_v1*) {
          static_cast<Copy*>(data)->failure = "the compositor did not copy the screen";
        },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->offersDone = true; },
};

}  // namespace

ScreenCopies::ScreenCopies(WaylandApplication& application, std::span<const WaylandOutput* const> outputs)
    : application_(application) {
  zwlr_screencopy_manager_v1* manager = application.ScreenCopier();
  wl_display* display = application.Display();
  // Without a manager there is no queue and no wrapper, so the loop below gives each output its
  // failure and the constructor returns without waiting.
  if (manager != nullptr) queue_.reset(wl_display_create_queue(display));
  // Made through a wrapper on the copies' own queue, so their events never
  // reach the main loop's handlers, even those sent before the listener is set.
  zwlr_screencopy_manager_v1* wrapper = nullptr;
  if (queue_) {
    wrapper = static_cast<zwlr_screencopy_manager_v1*>(wl_proxy_create_wrapper(manager));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_.get());
  }
  for (const WaylandOutput* output : outputs) {
    auto copy = std::make_unique<Copy>();
    copy->output = output;
    if (wrapper == nullptr) {
      copy->failure = "the compositor offers no screen copy";
    } else if (output->Handle() == nullptr) {
      copy->failure = "the output is gone";
    } else {
      // The 0 leaves the pointer out of the copy.
      copy->frame.reset(zwlr_screencopy_manager_v1_capture_output(wrapper, 0, output->Handle()));
      zwlr_screencopy_frame_v1_add_listener(copy->frame.get(), &kFrameListener, copy.get());
    }
    copies_.push_back(std::move(copy));
  }
  // The wrapper is only needed for making requests; the frames took over its queue when they were
  // created.
  if (wrapper != nullptr) wl_proxy_wrapper_destroy(wrapper);
  if (!queue_) return;

  // One deadline is shared by all rounds of the loop, so several outputs answering slowly cannot
  // stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  // True while some Copy has all its offers but no buffer yet. It wakes the wait for Advance,
  // which gives such a Copy a buffer or a failure, so the same Copy does not wake it again.
  const auto steps = [&] {
    return std::any_of(copies_.begin(), copies_.end(),
                       [](const auto& c) { return c->offersDone && !c->buffer && c->failure.empty(); });
  };
  WaitEnd ended = WaitEnd::Done;
  for (;;) {
    Advance();
    // Checked before waiting, so an empty list, or one where each output failed at once, costs no
    // time.
    if (AllSettled()) break;
    ended = DispatchUntil(display, queue_.get(), application.SignalFd(), deadline,
                          [&] { return steps() || AllSettled(); });
    if (ended != WaitEnd::Done) break;
  }
  if (ended == WaitEnd::Broken) connectionLost_ = ConnectionError(display);
  interrupted_ = ended == WaitEnd::Signalled;
  // Whatever ended the wait, a Copy still open gets a reason here, so CopyInto finds either a
  // finished buffer or a text to return.
  for (auto& copy : copies_) {
    if (copy->Settled()) continue;
    copy->failure = ended == WaitEnd::TimedOut
                        ? "the compositor did not copy the screen within " + std::to_string(kLimit.count()) + " s"
                        : "the screen copy was cut short";
  }
}

ScreenCopies::~ScreenCopies() {
  // The frames go before their queue.
  copies_.clear();
  queue_.reset();
}

void ScreenCopies::Advance() {
  for (auto& copy : copies_) {
    if (!copy->offersDone || copy->buffer || !copy->failure.empty()) continue;
    // The first readable offer wins, in the order the compositor sent them.
    for (const Offer& offer : copy->offers) {
      if (ShmFormatReadable(offer.format)) {
        copy->chosen = offer;
        break;
      }
    }
    if (!copy->chosen) {
      copy->failure = "the compositor copies the screen only in pixel formats the saver cannot read";
      continue;
    }
    auto buffer = ShmBuffer::Create(application_.Shm(), copy->chosen->width, copy->chosen->height,
                                    copy->chosen->stride, copy->chosen->format);
    if (!buffer.Succeeded()) {
      copy->failure = buffer.Error();
      continue;
    }
    copy->buffer = std::move(buffer.Value());
    zwlr_screencopy_frame_v1_copy(copy->frame.get(), copy->buffer->Handle());
  }
}

bool ScreenCopies::AllSettled() const {
  return std::all_of(copies_.begin(), copies_.end(), [](const auto& copy) { return copy->Settled(); });
}

Outcome ScreenCopies::CopyInto(const WaylandOutput& output, Picture& picture) const {
  const auto found =
      std::find_if(copies_.begin(), copies_.end(), [&](const auto& copy) { return copy->output == &output; });
  if (found == copies_.end()) return Outcome::Fail("the output was not copied");
  const Copy& copy = **found;
  if (!copy.ready) return Outcome::Fail(copy.failure);
  const ShmImage image{copy.buffer->Data(), copy.chosen->width, copy.chosen->height, copy.chosen->stride,
                       copy.chosen->format, copy.yInvert, output.Transform()};
  // The result can be ignored: Advance chose only a format that ShmFormatReadable accepts, the one
  // thing CopyShmImage checks before copying.
  CopyShmImage(image, picture);
  return Outcome::Ok();
}

// Runs a whole capture for a single output, so it can block for up to kLimit. A broken connection
// is reported to the application as well as returned, because nothing else on that connection can
// work afterwards.
Outcome CopyOutputInto(WaylandApplication& application, const WaylandOutput& output, Picture& picture) {
  const WaylandOutput* outputs[] = {&output};
  const ScreenCopies copies(application, outputs);
  if (!copies.ConnectionLost().empty()) {
    application.TerminateWithError("the Wayland compositor broke the connection during the screen copy: " +
                                   copies.ConnectionLost());
    return Outcome::Fail(copies.ConnectionLost());
  }
  return copies.CopyInto(output, picture);
}

}  // namespace parqueta::wayland
