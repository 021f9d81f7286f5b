#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "X11Application.h"
#include "X11Surface.h"
#include "shell/MonitorFollower.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

// "/s" on X: a window on every monitor, following RandR while the saver runs
// (the shell's MonitorFollower decides what a change does), the keyboard and
// pointer grabbed on the main window and the keyboard focus on a shown one,
// whichever windows come and go.
class X11FullScreenSaver final : private MonitorWindows {
 public:
  explicit X11FullScreenSaver(X11Application& application);
  // Stops listening to RandR; then the session puts the pointer back while
  // every window still exists, and the windows go.
  ~X11FullScreenSaver() override;
  X11FullScreenSaver(const X11FullScreenSaver&) = delete;
  X11FullScreenSaver& operator=(const X11FullScreenSaver&) = delete;

  // Every screen copy taken, the windows shown, the input taken. When a picture
  // cannot be made nothing shows, nothing is grabbed, and the reason comes back.
  Outcome Start();

 private:
  // MonitorWindows
  SaverSurface* MakeWindow(const Output& monitor) override;
  void AttachForm(SaverSurface& window, TFormMain& form) override;
  void MoveWindow(SaverSurface& window, const Rect& area) override;
  void DestroyWindow(SaverSurface& window) override;

  X11Surface& Own(const SaverSurface& window);
  // True for RandR's events, after following the monitors they announce.
  bool TakeMonitorEvent(XEvent& event);
  // The grabs on the main window, or while it is hidden on the first window
  // shown, taken again when their window went; the keyboard focus on the
  // window shown last.
  void KeepInput();

  X11Application& application_;
  std::vector<std::unique_ptr<X11Surface>> surfaces_;
  // After the surfaces, so it goes first.
  SaverSession session_;
  MonitorFollower follower_;
  int randrEventBase_ = -1;
  Window grabbedOn_ = None;
};

}  // namespace parqueta::x11
