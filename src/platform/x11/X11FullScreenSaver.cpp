#include "X11FullScreenSaver.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "X11Monitors.h"

namespace parqueta::x11 {

X11FullScreenSaver::X11FullScreenSaver(X11Application& application)
    : application_(application), session_(application, SessionKind::FullScreen), follower_(session_, *this) {
  application_.AttachSession(&session_);
}

X11FullScreenSaver::~X11FullScreenSaver() {
  application_.AttachSession(nullptr);
  application_.SetEventFilter(nullptr);
  if (randrEventBase_ >= 0) XRRSelectInput(application_.XDisplay(), DefaultRootWindow(application_.XDisplay()), 0);
}

Outcome X11FullScreenSaver::Start() {
  Display* display = application_.XDisplay();
  // Listening before the monitors are read: a change in between is not missed.
  randrEventBase_ = MonitorEventBase(display);
  if (randrEventBase_ >= 0) {
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    application_.SetEventFilter([this](XEvent& event) { return TakeMonitorEvent(event); });
  }
  follower_.Follow(MonitorOutputs(display));
  // Nothing is shown or grabbed when this fails: the screen stays the user's.
  if (const Outcome started = session_.Start(); !started.Succeeded()) return started;
  KeepInput();
  return Outcome::Ok();
}

SaverSurface* X11FullScreenSaver::MakeWindow(const Output& monitor) {
  surfaces_.push_back(X11Surface::ForMonitor(application_, monitor.area));
  return surfaces_.back().get();
}

void X11FullScreenSaver::AttachForm(SaverSurface& window, TFormMain& form) { Own(window).SetForm(form); }

void X11FullScreenSaver::MoveWindow(SaverSurface& window, const Rect& area) { Own(window).CoverMonitor(area); }

void X11FullScreenSaver::DestroyWindow(SaverSurface& window) {
  X11Surface& surface = Own(window);
  // The server lets go of the grabs of a window that goes.
  if (surface.Handle() == grabbedOn_) grabbedOn_ = None;
  std::erase_if(surfaces_, [&](const auto& owned) { return owned.get() == &surface; });
}

X11Surface& X11FullScreenSaver::Own(const SaverSurface& window) {
  return **std::find_if(surfaces_.begin(), surfaces_.end(), [&](const auto& owned) { return owned.get() == &window; });
}

bool X11FullScreenSaver::TakeMonitorEvent(XEvent& event) {
  if (randrEventBase_ < 0 ||
      (event.type != randrEventBase_ + RRScreenChangeNotify && event.type != randrEventBase_ + RRNotify)) {
    return false;
  }
  // Xlib's idea of the screen's size follows the server's.
  XRRUpdateConfiguration(&event);
  // One change of layout comes as several events; the first finds it whole
  // (a program changing it holds the server meanwhile), the others find
  // nothing more to do.
  if (follower_.Follow(RandrMonitors(application_.XDisplay()))) KeepInput();
  return true;
}

void X11FullScreenSaver::KeepInput() {
  Display* display = application_.XDisplay();
  const auto& windows = follower_.Windows();
  if (windows.empty()) return;
  X11Surface* target = &Own(*windows.front());
  if (!target->Mapped()) {
    // The main window was hidden by a click before its predecessor's monitor
    // went: a window that is not shown cannot hold a grab.
    const auto shown = std::find_if(windows.begin(), windows.end(), [&](SaverSurface* w) { return Own(*w).Mapped(); });
    target = shown != windows.end() ? &Own(**shown) : nullptr;
  }
  if (target != nullptr && target->Handle() != grabbedOn_) {
    // Grabbing needs the window on the screen: the map has to reach the server first.
    XSync(display, False);
    // Tried once a window: another client holding the grabs is not waited for
    // again at every change.
    grabbedOn_ = target->Handle();
    if (!application_.GrabInput(grabbedOn_)) {
      application_.ShowError("could not grab the keyboard and pointer; input may go elsewhere");
    }
  }
  // As a shown window is activated, the keyboard goes to the one the session picks.
  application_.FocusKeyboardTarget();
}

}  // namespace parqueta::x11
