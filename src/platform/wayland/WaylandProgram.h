#pragma once

#include <functional>

#include "WaylandHandles.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/LinuxProgram.h"

namespace parqueta::wayland {

// Start-up on a Wayland compositor: the same single-instance lock as on X11 (so
// an X11 and a Wayland copy never run together), the saver on every output, and
// the About box through the function given (it is an X11 window, shown by
// XWayland).
class WaylandProgram final : public linux::LinuxProgram {
 public:
  WaylandProgram(UniqueDisplay display, std::function<int()> runAboutBox);

 protected:
  int RunAboutBox() override;
  int RunSaver() override;

 private:
  UniqueDisplay display_;
  std::function<int()> runAboutBox_;
};

// The saver on the compositor it is connected to, as the command line asks; the
// options that draw on X11 windows are refused with a usage status. Gives the
// exit status.
int RunOnWayland(UniqueDisplay display, const linux::CommandLine& line, std::function<int()> runAboutBox);

}  // namespace parqueta::wayland
