#include "EmbeddedSaver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

#include "EventLoop.h"
#include "LocalClock.h"
#include "XErrorTrap.h"

namespace parqueta::x11 {

namespace {
constexpr auto kTimerInterval = std::chrono::milliseconds(TFormMain::kTimerIntervalMs);

// Another client owns the window and may destroy it between any two of our
// requests; the errors that follow mean "it is gone", not "end the program now".
bool windowLost = false;
int NoteLostWindow(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) windowLost = true;
  return 0;
}
constexpr int kOwnWindowWidth = 960;
constexpr int kOwnWindowHeight = 600;
}  // namespace

EmbeddedSaver::EmbeddedSaver(Display* display, Target target, Window given)
    : display_(display), target_(target), window_(given) {
  if (target_ == Target::Root) window_ = DefaultRootWindow(display_);
}

EmbeddedSaver::~EmbeddedSaver() {
  form_.reset();
  buffer_.reset();
  previous_.reset();
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  if (target_ == Target::OwnWindow && window_ != 0) {
    XErrorTrap trap(display_);  // it may be gone already
    XDestroyWindow(display_, window_);
  }
  XSync(display_, False);
}

bool EmbeddedSaver::Attach() {
  if (target_ == Target::OwnWindow) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display_, window_, "Parqueta");
    XClassHint classHint{const_cast<char*>("parqueta"), const_cast<char*>("Parqueta")};
    XSetClassHint(display_, window_, &classHint);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XMapWindow(display_, window_);
  }
  XWindowAttributes attributes{};
  {
    XErrorTrap trap(display_);
    if (!XGetWindowAttributes(display_, window_, &attributes) || trap.Caught()) {
      std::fprintf(stderr, "parqueta: there is no window 0x%lx\n", window_);
      return false;
    }
    if (target_ != Target::OwnWindow) {
      // Structure events tell when the window changes size or goes away; several
      // clients may ask for them on one window.
      XSelectInput(display_, window_, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    }
    if (trap.Caught()) return false;
  }
  width_ = attributes.width;
  height_ = attributes.height;
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  form_ = std::make_unique<TFormMain>(*this);
  form_->FormShow();
  return true;
}

Picture& EmbeddedSaver::MakePictureFromScreen() {
  previous_ = std::move(buffer_);
  buffer_ = XImageBuffer::Create(display_, std::max(1, width_), std::max(1, height_));
  if (!buffer_) {
    fallbackPicture_ = std::make_unique<Picture>(1, 1);
    return *fallbackPicture_;
  }
  Picture& picture = buffer_->Pixels();
  if (previous_) {
    // A resize keeps what was painted so far.
    const Picture& old = previous_->Pixels();
    const int width = std::min(old.Width(), picture.Width());
    for (int y = 0; y < std::min(old.Height(), picture.Height()); ++y) std::copy_n(old.Row(y), width, picture.Row(y));
    previous_.reset();
  } else if (target_ != Target::OwnWindow) {
    // What the window shows now; a window that is hidden or covered may not give
    // its pixels, and then the picture starts black.
    buffer_->CopyFrom(window_, 0, 0);
  }
  picture.MarkChanged(picture.Bounds());
  return picture;
}

void EmbeddedSaver::StartTimer() {
  timerRunning_ = true;
  due_ = Clock::now() + kTimerInterval;
}

void EmbeddedSaver::ShowChanges(Picture& picture) {
  if (buffer_ && window_ != 0) {
    for (const Rect& area : picture.ChangedRects()) buffer_->Put(window_, gc_, area);
    // The server reads shared memory when it gets to the request: wait until it
    // has, so the next tick does not paint under it.
    XSync(display_, False);
  }
  picture.ForgetChanges();
}

LocalTime EmbeddedSaver::Now() const { return LocalNow(); }

void EmbeddedSaver::Dispatch(XEvent& event) {
  if (event.xany.window != window_) return;
  switch (event.type) {
    case Expose:
      if (buffer_) {
        buffer_->Put(window_, gc_, {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                    event.xexpose.y + event.xexpose.height});
      }
      break;
    case ConfigureNotify:
      if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        form_->FormShow();  // a new picture at the new size, set up afresh
      }
      break;
    case DestroyNotify:
      // The owner took the window away: a saver never outlives its window.
      window_ = 0;
      quit_ = true;
      break;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) quit_ = true;
      break;
    default:
      break;
  }
}

int EmbeddedSaver::Run() {
  SignalPipe signals;
  if (!Attach()) return 1;
  windowLost = false;
  auto* const previousHandler = XSetErrorHandler(NoteLostWindow);
  while (!quit_ && !windowLost) {
    while (!quit_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event);
    }
    if (quit_ || windowLost) break;
    if (timerRunning_ && due_ <= Clock::now()) form_->Timer1Timer();
    if (quit_ || windowLost) break;
    if (!WaitForWork(display_, signals, timerRunning_ ? std::optional(due_) : std::nullopt)) break;
  }
  if (windowLost) window_ = 0;
  XSync(display_, False);
  XSetErrorHandler(previousHandler);
  return 0;
}

}  // namespace parqueta::x11
