#pragma once

#include <string>

#include "SingleInstanceLock.h"
#include "shell/StartUp.h"

namespace parqueta::linux {

// Start-up on a Linux desktop, whichever the display system: the one lock that
// keeps an X11 and a Wayland copy from running together, an unknown switch
// reported on stderr with the usage status, and the mode the command line
// chose. A backend says only how it shows the About box and the saver.
class LinuxProgram : public ProgramHost {
 public:
  bool AcquireSingleInstance() final { return lock_.Acquire(); }
  void ShowAboutBox() final { mode_ = Mode::About; }
  void StartSaverWindows() final { mode_ = Mode::Saver; }
  void ShowUnrecognisedSwitch(const std::string& message) final;
  int RunMessageLoop() final;

 protected:
  // Each gives the exit status.
  virtual int RunAboutBox() = 0;
  virtual int RunSaver() = 0;

 private:
  enum class Mode { Nothing, About, Saver, Unrecognised };
  Mode mode_ = Mode::Nothing;
  SingleInstanceLock lock_;
};

}  // namespace parqueta::linux
