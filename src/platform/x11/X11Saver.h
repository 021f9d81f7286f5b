#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SignalPipe.h"
#include "XImageBuffer.h"
#include "shell/FormMain.h"
#include "shell/SaverWindowHost.h"

namespace parqueta::x11 {

using Clock = std::chrono::steady_clock;

class SaverSession;

// One saver window on X: borderless, covering its monitor exactly, the X side of
// TFormMain. The session owns the windows and dispatches events to them.
class X11SaverWindow final : public SaverWindowHost {
 public:
  X11SaverWindow(SaverSession& session, const Rect& monitor);
  ~X11SaverWindow() override;
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  // Copies the screen under the window, sets up the pattern, then maps it.
  void Show();
  Window Handle() const { return window_; }
  bool Mapped() const { return mapped_; }
  TFormMain& Form() { return *form_; }
  // The time its timer fires, if it runs.
  bool TimerDue(Clock::time_point now) const { return timerRunning_ && due_ <= now; }
  Clock::time_point Due() const { return due_; }
  void Repaint(const Rect& area);

  // SaverWindowHost
  void StartTimer() override;
  void StopTimer() override { timerRunning_ = false; }
  bool TimerRunning() const override { return timerRunning_; }
  void Close() override;
  void Terminate() override;
  PointerShape ApplicationPointer() const override;
  void SetApplicationPointer(PointerShape shape) override;
  Picture& MakePictureFromScreen() override;
  void ShowChanges(Picture& picture) override;
  LocalTime Now() const override;
  std::string SnapshotFolder() const override;
  char PathSeparator() const override { return '/'; }
  std::string SnapshotExtension() const override { return ".png"; }
  void CreateFolder(const std::string& folder) override;
  Outcome SavePicture(const Picture& picture, const std::string& path) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

 private:
  SaverSession& session_;
  Rect monitor_;
  Window window_ = 0;
  GC gc_ = nullptr;
  bool mapped_ = false;
  bool timerRunning_ = false;
  Clock::time_point due_{};
  std::unique_ptr<XImageBuffer> buffer_;
  std::unique_ptr<Picture> fallbackPicture_;
  // Last, so it goes first and puts the pointer back while the window exists.
  std::unique_ptr<TFormMain> form_;
};

// Saver mode on X: a window per monitor, the keyboard and pointer grabbed, the
// pointer hidden, and the event loop that runs their timers.
class SaverSession {
 public:
  explicit SaverSession(Display* display);
  ~SaverSession();
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  void Start();
  // Runs until a window asks the program to end.
  void Run();

  Display* XDisplay() const { return display_; }
  bool IsMain(const X11SaverWindow& window) const;
  void Terminate() { quit_ = true; }
  void WindowHidden(X11SaverWindow& window);
  PointerShape Pointer() const { return pointer_; }
  void SetPointer(PointerShape shape);
  Cursor BlankCursor() const { return blankCursor_; }

 private:
  X11SaverWindow* Find(Window window);
  void Dispatch(XEvent& event);
  void GrabInput();
  void FocusLastMapped();

  Display* display_;
  // First, so a SIGTERM during start-up (grabs can take a while) still ends cleanly.
  SignalPipe signals_;
  Cursor blankCursor_ = 0;
  PointerShape pointer_ = PointerShape::Default;
  bool quit_ = false;
  std::vector<std::unique_ptr<X11SaverWindow>> windows_;
};

}  // namespace parqueta::x11
