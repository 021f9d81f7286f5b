#pragma once

#include <X11/Xlib.h>

#include "SingleInstanceLock.h"
#include "shell/StartUp.h"

namespace parqueta::x11 {

// Start-up on Linux: the single-instance lock, the saver or the About box, and the
// event loop; an unknown switch is reported on stderr.
class X11Program final : public ProgramHost {
 public:
  X11Program() = default;
  ~X11Program() override;
  X11Program(const X11Program&) = delete;
  X11Program& operator=(const X11Program&) = delete;

  bool AcquireSingleInstance() override { return lock_.Acquire(); }
  void ShowAboutBox() override { mode_ = Mode::About; }
  void StartSaverWindows() override { mode_ = Mode::Saver; }
  void ShowUnrecognisedSwitch(const std::string& message) override;
  void RunMessageLoop() override;

  int ExitCode() const { return exitCode_; }

 private:
  enum class Mode { Nothing, About, Saver };
  Mode mode_ = Mode::Nothing;
  int exitCode_ = 0;
  SingleInstanceLock lock_;
};

// Opens the display named by $DISPLAY, or says on stderr why it cannot.
Display* OpenDisplayOrSay();

}  // namespace parqueta::x11
