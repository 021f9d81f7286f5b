// parqueta-disc-floor: the least an X11 client can do to show what the saver
// shows, so the saver's cost can be read against it.
//
// It opens a full-screen override-redirect window and, every 40 ms (counted from
// the end of the previous frame), paints 399 discs of 37 pixels at random points
// in random colours into a client-side XImage, then sends only the changed
// rectangles to the server: one XShmPutImage each when MIT-SHM is there, one
// XPutImage each otherwise. Each frame ends with XSync, as the saver's does, so
// the server has read the shared pixels before the next frame paints over them;
// with --completion it ends with XFlush instead, and the next frame first waits
// for the ShmCompletion event of the last put. It runs until SIGTERM or SIGINT
// and exits 0.
//
//   parqueta-disc-floor [--completion] [--no-shm] [--plots N] [--interval MS] [--seed N]
//
// On exit it prints one line to stderr: frames, puts, seconds, transport.

// The engine's headers come first: X.h defines Below (a stacking mode) as a
// macro, which would break Pcg32::Below.
#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Random.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef Below  // unused here; Pcg32::Below is
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using parqueta::Pcg32;
using parqueta::Picture;
using parqueta::Pixel;
using parqueta::Rect;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t gStop = 0;
extern "C" void OnStopSignal(int) { gStop = 1; }

struct Options {
  bool sync = true;     // XSync per frame; false: XFlush and wait for ShmCompletion
  bool noShm = false;   // plain XPutImage even when MIT-SHM is there
  int plots = 399;      // discs per frame
  int intervalMs = 40;  // pause between the end of a frame and the start of the next
  std::uint64_t seed = 1;
};

bool ParseInt(const char* text, long long low, long long high, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    long long value = 0;
    const bool hasValue = i + 1 < argc;
    if (arg == "--completion") {
      options.sync = false;
    } else if (arg == "--no-shm") {
      options.noShm = true;
    } else if (arg == "--plots" && hasValue && ParseInt(argv[i + 1], 1, 100000, value)) {
      options.plots = static_cast<int>(value);
      ++i;
    } else if (arg == "--interval" && hasValue && ParseInt(argv[i + 1], 0, 10000, value)) {
      options.intervalMs = static_cast<int>(value);
      ++i;
    } else if (arg == "--seed" && hasValue && ParseInt(argv[i + 1], 0, INT64_MAX, value)) {
      options.seed = static_cast<std::uint64_t>(value);
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--completion] [--no-shm] [--plots N] [--interval MS] [--seed N]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

// --- X resources, each released by its owner --------------------------------

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

class WindowHandle {
 public:
  WindowHandle(Display* display, Window window) : display_(display), window_(window) {}
  ~WindowHandle() { XDestroyWindow(display_, window_); }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;
  Window Get() const { return window_; }

 private:
  Display* display_;
  Window window_;
};

class GcHandle {
 public:
  GcHandle(Display* display, Drawable drawable)
      : display_(display), gc_(XCreateGC(display, drawable, 0, nullptr)) {}
  ~GcHandle() { XFreeGC(display_, gc_); }
  GcHandle(const GcHandle&) = delete;
  GcHandle& operator=(const GcHandle&) = delete;
  GC Get() const { return gc_; }

 private:
  Display* display_;
  GC gc_;
};

// Set while XShmAttach is checked, so a refusal (a remote display, a server
// that cannot reach our segment) turns into the fallback instead of an exit.
bool gAttachFailed = false;
extern "C" int OnAttachError(Display*, XErrorEvent*) {
  gAttachFailed = true;
  return 0;
}

// The picture's pixels: a shared-memory XImage, or an ordinary one.
class FrameBuffer {
 public:
  FrameBuffer(Display* display, int screen, int width, int height, bool allowShm)
      : display_(display) {
    Visual* visual = DefaultVisual(display, screen);
    const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));
    const auto w = static_cast<unsigned>(width);
    const auto h = static_cast<unsigned>(height);
    if (allowShm && XShmQueryExtension(display) && TryShm(visual, depth, w, h)) return;
    image_ = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, w, h, 32, 0);
    if (image_ == nullptr) return;
    owned_ = std::make_unique<char[]>(static_cast<std::size_t>(image_->bytes_per_line) *
                                      static_cast<std::size_t>(height));
    std::memset(owned_.get(), 0,
                static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height));
    image_->data = owned_.get();
  }

  ~FrameBuffer() {
    if (attached_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
    }
    if (image_ != nullptr) {
      image_->data = nullptr;  // the pixels belong to the segment or to owned_
      XDestroyImage(image_);
    }
    if (segment_.shmaddr != nullptr && segment_.shmaddr != reinterpret_cast<char*>(-1)) {
      shmdt(segment_.shmaddr);
    }
  }

  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  XImage* Image() const { return image_; }
  bool Shared() const { return attached_; }

 private:
  bool TryShm(Visual* visual, unsigned depth, unsigned w, unsigned h) {
    image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &segment_, w, h);
    if (image_ == nullptr) return false;
    const auto bytes = static_cast<std::size_t>(image_->bytes_per_line) * h;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return DropShmImage();
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(segment_.shmid, IPC_RMID, nullptr);
      segment_.shmaddr = nullptr;
      return DropShmImage();
    }
    image_->data = segment_.shmaddr;
    segment_.readOnly = True;  // the server only reads from it
    gAttachFailed = false;
    XSync(display_, False);
    auto* previous = XSetErrorHandler(OnAttachError);
    const Status attached = XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // The segment goes away by itself once both sides have detached.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (attached == 0 || gAttachFailed) {
      shmdt(segment_.shmaddr);
      segment_.shmaddr = nullptr;
      return DropShmImage();
    }
    attached_ = true;
    return true;  // a fresh segment is all zeros: black, like the window
  }

  bool DropShmImage() {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  std::unique_ptr<char[]> owned_;
};

// --- the frame loop -----------------------------------------------------------

class Floor {
 public:
  Floor(Display* display, Window window, FrameBuffer& buffer, Picture& picture,
        const Options& options)
      : display_(display),
        window_(window),
        gc_(display, window),
        buffer_(buffer),
        picture_(picture),
        options_(options),
        completionType_(XShmGetEventBase(display) + ShmCompletion) {
    random_.Seed(options.seed);
    picture_.SetPenMode(parqueta::pmCopy);
  }

  // Paints and sends one frame.
  void Frame() {
    WaitForServer();
    const int width = picture_.Width();
    const int height = picture_.Height();
    for (int i = 0; i < options_.plots; ++i) {
      const int x = random_.Below(width);
      const int y = random_.Below(height);
      picture_.SetPenColour(random_.Next() & 0xFFFFFFu);
      parqueta::DrawPlotDisc(picture_, x, y);
    }
    Send();
    picture_.ForgetChanges();
    ++frames_;
  }

  // Reads whatever events came in; a lost connection ends the process in Xlib.
  void DrainEvents() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == completionType_) pendingCompletion_ = false;
    }
  }

  long long Frames() const { return frames_; }
  long long Puts() const { return puts_; }

 private:
  void Send() {
    XImage* image = buffer_.Image();
    const auto rects = picture_.ChangedRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      const auto w = static_cast<unsigned>(r.Width());
      const auto h = static_cast<unsigned>(r.Height());
      if (buffer_.Shared()) {
        // Requests run in order, so the completion of the last put covers all.
        const bool last = i + 1 == rects.size();
        const Bool notify = (last && !options_.sync) ? True : False;
        XShmPutImage(display_, window_, gc_.Get(), image, r.left, r.top, r.left, r.top, w, h,
                     notify);
        if (notify) pendingCompletion_ = true;
      } else {
        XPutImage(display_, window_, gc_.Get(), image, r.left, r.top, r.left, r.top, w, h);
      }
      ++puts_;
    }
    if (options_.sync) {
      XSync(display_, False);
    } else {
      XFlush(display_);
    }
  }

  // The server may still be reading the shared pixels of the last frame: wait for
  // its completion event (long since there after the pause, so this rarely blocks).
  void WaitForServer() {
    DrainEvents();
    while (pendingCompletion_) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == completionType_) pendingCompletion_ = false;
    }
  }

  Display* display_;
  Window window_;
  GcHandle gc_;
  FrameBuffer& buffer_;
  Picture& picture_;
  const Options& options_;
  int completionType_;
  Pcg32 random_;
  bool pendingCompletion_ = false;
  long long frames_ = 0;
  long long puts_ = 0;
};

// Waits up to `until` for X input or a stop signal, which is only let through
// inside ppoll so it cannot slip in between the check and the wait.
void WaitUntil(Display* display, Floor& floor, Clock::time_point until, const sigset_t& waitMask) {
  const int fd = ConnectionNumber(display);
  for (;;) {
    floor.DrainEvents();
    if (gStop) return;
    const auto now = Clock::now();
    if (now >= until) return;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
    timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
    pollfd pfd{fd, POLLIN, 0};
    ppoll(&pfd, 1, &timeout, &waitMask);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;

  // SIGTERM and SIGINT stay blocked except while the loop waits.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "parqueta-disc-floor: cannot open display '%s'\n", XDisplayName(nullptr));
    return 1;
  }
  Display* d = display.get();
  const int screen = DefaultScreen(d);
  const int width = DisplayWidth(d, screen);
  const int height = DisplayHeight(d, screen);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  attributes.event_mask = StructureNotifyMask;
  WindowHandle window(
      d, XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                       &attributes));
  XStoreName(d, window.Get(), "parqueta-disc-floor");
  XMapRaised(d, window.Get());
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify && event.xmap.window == window.Get()) break;
  }

  FrameBuffer buffer(d, screen, width, height, !options.noShm);
  XImage* image = buffer.Image();
  if (image == nullptr || image->bits_per_pixel != 32) {
    std::fprintf(stderr, "parqueta-disc-floor: needs a 32-bit-per-pixel ZPixmap visual\n");
    return 1;
  }
  if (image->red_mask != 0xFF0000u || image->green_mask != 0xFF00u || image->blue_mask != 0xFFu) {
    std::fprintf(stderr, "parqueta-disc-floor: note: not an 0xRRGGBB visual; colours will be off\n");
  }
  Picture picture(width, height, reinterpret_cast<Pixel*>(image->data),
                  image->bytes_per_line / 4);

  Floor floor(d, window.Get(), buffer, picture, options);
  const auto started = Clock::now();
  while (!gStop) {
    floor.Frame();
    WaitUntil(d, floor, Clock::now() + std::chrono::milliseconds(options.intervalMs), waitMask);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::fprintf(stderr, "parqueta-disc-floor: %lld frames, %lld puts, %.1f s, %s%s\n",
               floor.Frames(), floor.Puts(), seconds,
               buffer.Shared() ? "XShmPutImage" : "XPutImage",
               options.sync ? " + XSync" : buffer.Shared() ? " + XFlush, ShmCompletion" : " + XFlush");
  return 0;
}
