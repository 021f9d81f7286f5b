#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "X11Saver.h"

namespace parqueta::x11 {

// The saver drawing into one window it is given (a screen-saver daemon's window,
// the root window) or an ordinary window of its own. It handles no input: whoever
// owns the window decides when it ends, by a signal or by destroying the window.
class EmbeddedSaver final : public SaverWindowHost {
 public:
  enum class Target { GivenWindow, Root, OwnWindow };

  EmbeddedSaver(Display* display, Target target, Window given);
  ~EmbeddedSaver() override;
  EmbeddedSaver(const EmbeddedSaver&) = delete;
  EmbeddedSaver& operator=(const EmbeddedSaver&) = delete;

  // Runs until a signal, the window's end or (for its own window) its close;
  // returns the exit status.
  int Run();

  // SaverWindowHost: the timer drives the picture; the rest has no meaning here.
  void StartTimer() override;
  void StopTimer() override { timerRunning_ = false; }
  bool TimerRunning() const override { return timerRunning_; }
  void Close() override { quit_ = true; }
  void Terminate() override { quit_ = true; }
  PointerShape ApplicationPointer() const override { return PointerShape::Default; }
  void SetApplicationPointer(PointerShape) override {}
  Picture& MakePictureFromScreen() override;
  void ShowChanges(Picture& picture) override;
  LocalTime Now() const override;
  std::string SnapshotFolder() const override { return {}; }
  char PathSeparator() const override { return '/'; }
  std::string SnapshotExtension() const override { return ".png"; }
  void CreateFolder(const std::string&) override {}
  Outcome SavePicture(const Picture&, const std::string&) override { return Outcome::Fail("not in this mode"); }
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}

 private:
  bool Attach();
  void Dispatch(XEvent& event);
  bool WindowGone();

  Display* display_;
  Target target_;
  Window window_;
  GC gc_ = nullptr;
  Atom deleteWindow_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool timerRunning_ = false;
  bool quit_ = false;
  Clock::time_point due_{};
  std::unique_ptr<XImageBuffer> buffer_;
  std::unique_ptr<XImageBuffer> previous_;  // during a resize only
  std::unique_ptr<Picture> fallbackPicture_;
  std::unique_ptr<TFormMain> form_;
};

}  // namespace parqueta::x11
