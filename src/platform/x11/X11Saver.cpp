#include "X11Saver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "EventLoop.h"
#include "LocalClock.h"
#include "Monitors.h"
#include "PicturesFolder.h"
#include "common/AtomicFile.h"
#include "common/PictureView.h"
#include "common/PngFile.h"

namespace parqueta::x11 {

namespace {

constexpr auto kTimerInterval = std::chrono::milliseconds(TFormMain::kTimerIntervalMs);

// The character a key press types, or 0 for keys that type none (Shift, arrows,
// function keys), Tab (which moves the focus in a form) and anything pressed with
// Alt (a system key).
char32_t TypedCharacter(XKeyEvent& key) {
  char text[8];
  KeySym keySym = NoSymbol;
  const int length = XLookupString(&key, text, sizeof text, &keySym, nullptr);
  if ((key.state & Mod1Mask) != 0 || keySym == XK_Tab || keySym == XK_ISO_Left_Tab) return 0;
  if (length > 0) return static_cast<unsigned char>(text[0]);
  if ((keySym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(keySym & 0x00FFFFFF);
  return 0;
}

}  // namespace

X11SaverWindow::X11SaverWindow(SaverSession& session, const Rect& monitor)
    : session_(session), monitor_(monitor) {
  Display* display = session_.XDisplay();
  XSetWindowAttributes attributes{};
  // Override-redirect: no window manager moves or decorates it, so it covers its
  // monitor exactly. No background: the picture covers every pixel.
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask;
  window_ = XCreateWindow(display, DefaultRootWindow(display), monitor.left, monitor.top,
                          static_cast<unsigned>(monitor.Width()), static_cast<unsigned>(monitor.Height()), 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
  XStoreName(display, window_, "Parqueta");
  XClassHint classHint{const_cast<char*>("parqueta"), const_cast<char*>("Parqueta")};
  XSetClassHint(display, window_, &classHint);
  const long pid = getpid();
  XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  gc_ = XCreateGC(display, window_, 0, nullptr);
  form_ = std::make_unique<TFormMain>(*this);
}

X11SaverWindow::~X11SaverWindow() {
  form_.reset();
  Display* display = session_.XDisplay();
  buffer_.reset();
  if (gc_ != nullptr) XFreeGC(display, gc_);
  if (window_ != 0) XDestroyWindow(display, window_);
}

void X11SaverWindow::Show() {
  form_->FormShow();
  XMapRaised(session_.XDisplay(), window_);
  mapped_ = true;
}

void X11SaverWindow::StartTimer() {
  // Measured from now, the end of the tick: a slow machine paints fewer ticks
  // rather than piling them up.
  timerRunning_ = true;
  due_ = Clock::now() + kTimerInterval;
}

void X11SaverWindow::Close() {
  if (session_.IsMain(*this)) {
    session_.Terminate();
    return;
  }
  XUnmapWindow(session_.XDisplay(), window_);
  mapped_ = false;
  session_.WindowHidden(*this);
}

void X11SaverWindow::Terminate() { session_.Terminate(); }

PointerShape X11SaverWindow::ApplicationPointer() const { return session_.Pointer(); }

void X11SaverWindow::SetApplicationPointer(PointerShape shape) { session_.SetPointer(shape); }

Picture& X11SaverWindow::MakePictureFromScreen() {
  Display* display = session_.XDisplay();
  buffer_ = XImageBuffer::Create(display, monitor_.Width(), monitor_.Height());
  if (!buffer_) {
    fallbackPicture_ = std::make_unique<Picture>(1, 1);
    return *fallbackPicture_;
  }
  // The window is not mapped yet: this is the screen as the user left it.
  buffer_->CopyFrom(DefaultRootWindow(display), monitor_.left, monitor_.top);
  return buffer_->Pixels();
}

void X11SaverWindow::Repaint(const Rect& area) {
  if (buffer_) buffer_->Put(window_, gc_, area);
}

void X11SaverWindow::ShowChanges(Picture& picture) {
  if (buffer_ && mapped_) {
    for (const Rect& area : picture.ChangedRects()) buffer_->Put(window_, gc_, area);
    // The server reads shared memory when it gets to the request: wait until it
    // has, so the next tick does not paint under it.
    XSync(session_.XDisplay(), False);
  }
  picture.ForgetChanges();
}

LocalTime X11SaverWindow::Now() const { return LocalNow(); }

std::string X11SaverWindow::SnapshotFolder() const { return PicturesFolder() + "/Parqueta"; }

void X11SaverWindow::CreateFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

Outcome X11SaverWindow::SavePicture(const Picture& picture, const std::string& path) {
  const auto bytes = EncodePng(ViewOf(picture));
  if (!bytes.Succeeded()) return Outcome::Fail(path + ": " + bytes.Error());
  return WriteFileAtomically(path, bytes.Value());
}

void X11SaverWindow::ShowMessage(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void X11SaverWindow::ShowError(const std::string& text) { std::fprintf(stderr, "parqueta: %s\n", text.c_str()); }

SaverSession::SaverSession(Display* display) : display_(display) {
  // A blank 1x1 cursor: X has no "no cursor", so hiding is showing nothing.
  char nothing = 0;
  const Pixmap blank = XCreateBitmapFromData(display_, DefaultRootWindow(display_), &nothing, 1, 1);
  XColor black{};
  blankCursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display_, blank);
}

SaverSession::~SaverSession() {
  // In the reverse order of creation: the first window, going last, puts back the
  // pointer that was there before the saver.
  while (!windows_.empty()) windows_.pop_back();
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XFreeCursor(display_, blankCursor_);
  XSync(display_, False);
}

void SaverSession::Start() {
  for (const Rect& monitor : MonitorRects(display_)) {
    windows_.push_back(std::make_unique<X11SaverWindow>(*this, monitor));
    windows_.back()->Show();
  }
  XSync(display_, False);
  GrabInput();
  // As a shown window is activated, the keyboard goes to the one created last.
  FocusLastMapped();
}

void SaverSession::GrabInput() {
  if (windows_.empty()) return;
  const Window main = windows_.front()->Handle();
  // Another client (a menu, a screen locker) may hold a grab for a moment.
  for (int attempt = 0; attempt < 20 && !signals_.Raised(); ++attempt) {
    const bool keyboard =
        XGrabKeyboard(display_, main, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display_, main, True, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (keyboard && pointer) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "parqueta: could not grab the keyboard and pointer; input may go elsewhere\n");
}

bool SaverSession::IsMain(const X11SaverWindow& window) const {
  return !windows_.empty() && windows_.front().get() == &window;
}

void SaverSession::WindowHidden(X11SaverWindow&) { FocusLastMapped(); }

void SaverSession::FocusLastMapped() {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->Mapped()) {
      XSetInputFocus(display_, (*it)->Handle(), RevertToParent, CurrentTime);
      return;
    }
  }
}

void SaverSession::SetPointer(PointerShape shape) {
  pointer_ = shape;
  for (const auto& window : windows_) {
    if (shape == PointerShape::Hidden) {
      XDefineCursor(display_, window->Handle(), blankCursor_);
    } else {
      XUndefineCursor(display_, window->Handle());
    }
  }
  // The pointer grab shows the grab window's cursor everywhere.
  XFlush(display_);
}

X11SaverWindow* SaverSession::Find(Window window) {
  for (const auto& candidate : windows_) {
    if (candidate->Handle() == window) return candidate.get();
  }
  return nullptr;
}

void SaverSession::Dispatch(XEvent& event) {
  X11SaverWindow* window = Find(event.xany.window);
  if (window == nullptr) return;
  switch (event.type) {
    case Expose:
      window->Repaint({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                       event.xexpose.y + event.xexpose.height});
      break;
    case MotionNotify:
      window->Form().FormMouseMove(event.xmotion.x, event.xmotion.y);
      break;
    case ButtonPress:
      // Buttons 4 to 7 are the wheel's turns, not clicks.
      if (event.xbutton.button < 4 || event.xbutton.button > 7) window->Form().FormMouseDown();
      break;
    case KeyPress:
      if (const char32_t typed = TypedCharacter(event.xkey); typed != 0) window->Form().FormKeyPress(typed);
      break;
    default:
      break;
  }
}

void SaverSession::Run() {
  while (!quit_) {
    while (!quit_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event);
    }
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> next;
    for (std::size_t i = 0; i < windows_.size() && !quit_; ++i) {
      X11SaverWindow& window = *windows_[i];
      if (window.TimerDue(now)) window.Form().Timer1Timer();
      if (window.TimerRunning() && (!next || window.Due() < *next)) next = window.Due();
    }
    if (quit_) break;
    if (!WaitForWork(display_, signals_, next)) quit_ = true;
  }
}

}  // namespace parqueta::x11
