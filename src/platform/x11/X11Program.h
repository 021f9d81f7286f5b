#pragma once

#include "platform/linux/SingleInstanceLock.h"
#include "XHandles.h"
#include "shell/StartUp.h"

namespace parqueta::x11 {

// Start-up on Linux: the single-instance lock, the saver or the About box, and
// the event loop; an unknown switch is reported on stderr.
class X11Program final : public ProgramHost {
 public:
  bool AcquireSingleInstance() override { return lock_.Acquire(); }
  void ShowAboutBox() override { mode_ = Mode::About; }
  void StartSaverWindows() override { mode_ = Mode::Saver; }
  void ShowUnrecognisedSwitch(const std::string& message) override;
  int RunMessageLoop() override;

 private:
  enum class Mode { Nothing, About, Saver, Unrecognised };
  Mode mode_ = Mode::Nothing;
  desktop::SingleInstanceLock lock_;
};

// Opens the display named by $DISPLAY, or says on stderr why it cannot.
UniqueDisplay OpenDisplayOrSay();

}  // namespace parqueta::x11
