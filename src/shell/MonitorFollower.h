#pragma once

#include <span>
#include <vector>

#include "FormMain.h"
#include "OutputLayout.h"
#include "SaverSession.h"
#include "SaverSurface.h"

namespace parqueta {

// A platform's full-screen saver windows, one per monitor, as the follower asks
// for them. Every call is done before it returns.
class MonitorWindows {
 public:
  virtual ~MonitorWindows() = default;

  // A hidden window covering this monitor exactly; null when the system refuses
  // one. The platform owns it until DestroyWindow.
  virtual SaverSurface* MakeWindow(const Output& monitor) = 0;
  // The window's input, paints and timer go to this form from now on.
  virtual void AttachForm(SaverSurface& window, TFormMain& form) = 0;
  // The window covers this area now; its picture is the session's business.
  virtual void MoveWindow(SaverSurface& window, const Rect& area) = 0;
  // The session has let go of the window: it may go.
  virtual void DestroyWindow(SaverSurface& window) = 0;
};

// How a change of monitors reaches a full-screen saver, the same on every
// platform: the windows of monitors that stayed move first (each one's
// picture follows its new size), then the new monitors get their windows,
// and only then do the windows of monitors that left go. New before gone: a
// monitor swapped for another never leaves a moment without a window, which
// would end the saver.
class MonitorFollower {
 public:
  // Both must outlive the follower.
  MonitorFollower(SaverSession& session, MonitorWindows& windows) : session_(session), windows_(windows) {}
  MonitorFollower(const MonitorFollower&) = delete;
  MonitorFollower& operator=(const MonitorFollower&) = delete;

  // Every monitor covered exactly, as the platform lists them now (the first
  // one first: before the session starts, its window is the main one). A
  // monitor whose window cannot be made is left out until the next change.
  // False when the last window's going ended the saver: nothing more of the
  // change was done, and that window is still the session's.
  bool Follow(std::span<const Output> now);

  // The monitors followed and their windows, in the session's order: the first
  // window is the main one.
  const std::vector<Output>& Monitors() const { return monitors_; }
  const std::vector<SaverSurface*>& Windows() const { return surfaces_; }

 private:
  SaverSession& session_;
  MonitorWindows& windows_;
  std::vector<Output> monitors_;
  std::vector<SaverSurface*> surfaces_;
};

}  // namespace parqueta
