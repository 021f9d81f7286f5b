#include "X11Application.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

#include "X11DisplayErrors.h"
#include "X11KeyTranslation.h"
#include "X11Surface.h"
#include "common/StdioFile.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

namespace {

// X has no "no cursor": hiding the pointer is showing a blank 1x1 one.
UniqueCursor MakeBlankCursor(Display* display) {
  char nothing = 0;
  const Pixmap blank = XCreateBitmapFromData(display, DefaultRootWindow(display), &nothing, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return UniqueCursor(display, cursor);
}

Rect ExposedArea(const XExposeEvent& expose) {
  return {expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
}

}  // namespace

X11Application::X11Application(UniqueDisplay display)
    : display_(std::move(display)),
      connection_(display_.get(), [this](XEvent& event) { Dispatch(event); }, [this] { return Quitting(); }),
      blankCursor_(MakeBlankCursor(display_.get())),
      wmProtocols_(XInternAtom(display_.get(), "WM_PROTOCOLS", False)),
      deleteWindow_(XInternAtom(display_.get(), "WM_DELETE_WINDOW", False)) {}

X11Application::~X11Application() {
  XUngrabPointer(display_.get(), CurrentTime);
  XUngrabKeyboard(display_.get(), CurrentTime);
  blankCursor_.Reset();
  XSync(display_.get(), False);
}

void X11Application::Register(X11Surface& surface) { surfaces_.push_back(&surface); }

void X11Application::Unregister(X11Surface& surface) { std::erase(surfaces_, &surface); }

X11Surface* X11Application::Find(Window window) const {
  for (X11Surface* surface : surfaces_) {
    if (surface->Handle() == window && window != 0) return surface;
  }
  return nullptr;
}

void X11Application::FocusKeyboardTarget() {
  if (session_ == nullptr) return;
  const SaverSurface* target = session_->KeyboardTarget(nullptr);
  for (X11Surface* surface : surfaces_) {
    if (surface == target && surface->Mapped() && surface->OwnedWindow()) {
      XSetInputFocus(display_.get(), surface->Handle(), RevertToParent, CurrentTime);
    }
  }
}

bool X11Application::GrabInput(Window window) {
  Display* display = display_.get();
  // Another client (a menu, a screen locker) may hold a grab for a moment.
  for (int attempt = 0; attempt < 20 && !loop_.Signals().Raised(); ++attempt) {
    const bool keyboard =
        XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display, window, True, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (keyboard && pointer) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void X11Application::SetApplicationPointer(PointerShape shape) {
  pointer_ = shape;
  for (X11Surface* surface : surfaces_) {
    if (!surface->OwnedWindow()) continue;  // another program's pointer is its own
    if (shape == PointerShape::Hidden) {
      XDefineCursor(display_.get(), surface->Handle(), blankCursor_.Get());
    } else {
      XUndefineCursor(display_.get(), surface->Handle());
    }
  }
  // The pointer grab shows the grab window's cursor everywhere.
  XFlush(display_.get());
}

void X11Application::Dispatch(XEvent& event) {
  if (eventFilter_ && eventFilter_(event)) return;
  if (event.type == MappingNotify) {
    // A new keyboard layout or modifier map: key presses are read with it from now on.
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  X11Surface* surface = Find(event.xany.window);
  if (surface == nullptr) return;
  TFormMain& form = surface->Form();
  switch (event.type) {
    case Expose:
      form.FormPaint(ExposedArea(event.xexpose));
      break;
    case MotionNotify:
      form.FormMouseMove(event.xmotion.x, event.xmotion.y);
      break;
    case ButtonPress:
      // Buttons 4 to 7 are the wheel's turns, not clicks.
      if (event.xbutton.button < 4 || event.xbutton.button > 7) form.FormMouseDown();
      break;
    case KeyPress: {
      const TypedKey key = TranslateKeyPress(event.xkey);
      form.FormKeyPress(key.character, key.altHeld);
      break;
    }
    case ConfigureNotify:
      if (surface->FollowsItsSize()) {
        const SurfaceSize size{event.xconfigure.width, event.xconfigure.height};
        surface->SetClientSize(size);
        form.FormResize(size);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == surface->Handle()) {
        // The owner took the window away: a saver never outlives its window.
        surface->ForgetWindow();
        Terminate();
      }
      break;
    case ClientMessage:
      // Only the window manager's close of our own window; other programs'
      // messages mean nothing here.
      if (surface->OwnedWindow() && event.xclient.message_type == wmProtocols_ && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        form.Close();
      }
      break;
    default:
      break;
  }
}

int X11Application::Run() {
  const DisplayErrors& errors = DisplayErrors::Of(display_.get());
  // A signal ends the program as cleanly as a key does.
  loop_.Run(connection_, [&] { return Quitting() || errors.LostWindow() != 0; });
  // The window went before its DestroyNotify arrived; the saver ends as quietly.
  if (X11Surface* lost = Find(errors.LostWindow())) lost->ForgetWindow();
  return ExitStatus();
}

}  // namespace parqueta::x11
