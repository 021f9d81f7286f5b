#pragma once

#include <functional>
#include <memory>

#include "WaylandHandles.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/LinuxProgram.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandSaver;

// Start-up on a Wayland compositor: the same single-instance lock as on X11 (so
// an X11 and a Wayland copy never run together), the saver on every output, and
// the About box through another program's start-up (it is an X11 window, shown
// by XWayland).
class WaylandProgram final : public linux::LinuxProgram {
 public:
  using AboutProgram = std::function<std::unique_ptr<ProgramHost>()>;
  WaylandProgram(UniqueDisplay display, AboutProgram aboutProgram);
  ~WaylandProgram() override;

  StartOutcome ShowAboutBox() override;
  StartOutcome StartSaverWindows() override;
  int RunMessageLoop() override;

 private:
  UniqueDisplay display_;
  AboutProgram makeAboutProgram_;
  std::unique_ptr<ProgramHost> aboutProgram_;
  std::unique_ptr<WaylandApplication> application_;
  std::unique_ptr<WaylandSaver> saver_;
};

// The saver on the compositor it is connected to, as the command line asks; the
// options that draw on X11 windows are refused with a usage status. Gives the
// exit status.
int RunOnWayland(UniqueDisplay display, const linux::CommandLine& line, WaylandProgram::AboutProgram aboutProgram);

}  // namespace parqueta::wayland
