#pragma once

#include <string>

#include "SingleInstanceLock.h"
#include "shell/StartUp.h"

namespace parqueta::linux {

// Start-up on a Linux desktop, whichever the display system: the one lock that
// keeps an X11 and a Wayland copy from running together, and start-up's words
// on stderr (an unknown switch with the usage status, a start that failed). A
// backend says how it shows the About box and the saver and runs its loop.
class LinuxProgram : public ProgramHost {
 public:
  bool AcquireSingleInstance() final { return lock_.Acquire(); }
  void ShowUnrecognisedSwitch(const std::string& message) final;
  void ShowStartFailure(const std::string& reason) final;
  int UnrecognisedSwitchStatus() const final;

 private:
  SingleInstanceLock lock_;
};

}  // namespace parqueta::linux
