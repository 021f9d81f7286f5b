#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "X11Connection.h"
#include "platform/linux/SaverLoop.h"
#include "X11Handles.h"
#include "shell/ExitStatus.h"
#include "platform/linux/LinuxServices.h"

namespace parqueta::x11 {

class X11Surface;

}  // namespace parqueta::x11

namespace parqueta {
class SaverSession;
}

namespace parqueta::x11 {

// The saver program on one X display: it owns the connection, the blank
// cursor, the pointer shape over its windows and the decision to end, offers the
// shell its services, and gives the Linux event loop its connection in every
// mode (full screen, the root window, another program's window, a window of its own).
class X11Application final : public linux::LinuxServices {
 public:
  explicit X11Application(UniqueDisplay display);
  ~X11Application() override;
  X11Application(const X11Application&) = delete;
  X11Application& operator=(const X11Application&) = delete;

  Display* XDisplay() const { return display_.get(); }
  linux::SaverLoop& Loop() { return loop_; }
  Atom DeleteWindowAtom() const { return deleteWindow_; }

  // Surfaces register while they exist, in the order they are made.
  void Register(X11Surface& surface);
  void Unregister(X11Surface& surface);
  // The session whose rules pick the window that takes the keyboard.
  void AttachSession(const SaverSession* session) { session_ = session; }
  // Gives the keyboard to the window the session picks (after a window hid).
  void FocusKeyboardTarget();
  // Full-screen windows take the keyboard and pointer so that no input reaches
  // another program; false when another client held them throughout.
  bool GrabInput(Window window);

  // Every event goes to this first (RandR's changes, on the root, reach no
  // saver window); it answers true for those it took.
  void SetEventFilter(std::function<bool(XEvent&)> filter) { eventFilter_ = std::move(filter); }

  // Runs until the program is asked to end, by the shell, a signal or the loss of
  // the window it draws in; gives the exit status.
  int Run();

  // SaverServices
  PointerShape ApplicationPointer() const override { return pointer_; }
  void SetApplicationPointer(PointerShape shape) override;

 private:
  X11Surface* Find(Window window) const;
  void Dispatch(XEvent& event);

  UniqueDisplay display_;
  // Before anything slow (grabs can take a while), so a SIGTERM then still ends cleanly.
  linux::SaverLoop loop_;
  X11Connection connection_;
  const SaverSession* session_ = nullptr;
  UniqueCursor blankCursor_;
  Atom wmProtocols_ = 0;
  Atom deleteWindow_ = 0;
  PointerShape pointer_ = PointerShape::Default;
  std::vector<X11Surface*> surfaces_;
  std::function<bool(XEvent&)> eventFilter_;
};

}  // namespace parqueta::x11
