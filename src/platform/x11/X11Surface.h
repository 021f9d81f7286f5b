#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "X11Handles.h"
#include "X11ImageBuffer.h"
#include "shell/FormMain.h"
#include "platform/linux/SaverLoop.h"
#include "shell/SaverSurface.h"

namespace parqueta::x11 {

class X11Application;

// One saver window on X as the shell sees it: a window, a picture the server
// reads from shared memory, a timer the application's loop runs. It draws into a
// window of its own (one per monitor, or an ordinary one) or into another
// program's window (the root, a screen-saver daemon's), which it never owns.
class X11Surface final : public SaverSurface {
 public:
  // A borderless window covering the monitor exactly, above everything.
  static std::unique_ptr<X11Surface> ForMonitor(X11Application& application, const Rect& monitor);
  // An ordinary resizable window with a title, closed by its window manager.
  static std::unique_ptr<X11Surface> OwnWindow(X11Application& application);
  // Another program's window (or the root window), checked first: it must exist,
  // take output, and have a visual the saver can paint on.
  static Result<std::unique_ptr<X11Surface>> Foreign(X11Application& application, Window window);
  ~X11Surface() override;
  X11Surface(const X11Surface&) = delete;
  X11Surface& operator=(const X11Surface&) = delete;

  Window Handle() const { return window_; }
  bool Mapped() const { return mapped_; }
  bool OwnedWindow() const { return static_cast<bool>(owned_); }
  // Another program's window follows its owner's size; ours covers a monitor.
  bool FollowsItsSize() const { return !monitorWindow_; }
  void SetClientSize(SurfaceSize size) { size_ = size; }
  // Another client destroyed the window: nothing may be sent to it any more.
  void ForgetWindow();
  // A monitor window follows its monitor to another place or size; the size is
  // the surface's at once, for the picture the session makes next.
  void CoverMonitor(const Rect& monitor);

  TFormMain& Form() { return *form_; }
  void SetForm(TFormMain& form) { form_ = &form; }

  // SaverSurface
  SurfaceSize ClientSize() const override { return size_; }
  Result<Picture*> MakePicture(SurfaceSize size, PictureStart start) override;
  void ShowAreas(const Picture& picture, std::span<const Rect> areas) override;
  std::optional<PresentCost> AreaCost() const override;
  void StartTimer() override;
  void StopTimer() override { timer_.Stop(); }
  bool TimerRunning() const override { return timer_.Running(); }
  void Show() override;
  void Hide() override;

 private:
  X11Surface(X11Application& application, Window window, Visual* visual, int depth, const Rect& area);

  X11Application& application_;
  Window window_;
  UniqueWindow owned_;
  UniqueGc gc_;
  Visual* visual_;
  int depth_;
  SurfaceSize size_;
  // Where the screen copy comes from: the root at the window's place, or for a
  // foreign window what it shows itself.
  Drawable copySource_;
  int copyX_ = 0;
  int copyY_ = 0;
  bool monitorWindow_ = false;
  bool mapped_ = false;
  linux::TickTimer timer_;
  std::unique_ptr<XImageBuffer> buffer_;
  TFormMain* form_ = nullptr;
};

}  // namespace parqueta::x11
