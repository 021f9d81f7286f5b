#include "WaylandProgram.h"

#include <cstdio>
#include <optional>
#include <string>

#include "WaylandApplication.h"
#include "WaylandSaver.h"
#include "shell/ExitStatus.h"

namespace parqueta::wayland {

WaylandProgram::WaylandProgram(UniqueDisplay display, std::function<int()> runAboutBox)
    : display_(std::move(display)), runAboutBox_(std::move(runAboutBox)) {}

int WaylandProgram::RunAboutBox() {
  display_.reset();
  return runAboutBox_();
}

int WaylandProgram::RunSaver() {
  WaylandApplication application(std::move(display_));
  if (const std::optional<int> ended = application.Initialise()) return *ended;
  return wayland::RunSaver(application);
}

int RunOnWayland(UniqueDisplay display, const linux::CommandLine& line, std::function<int()> runAboutBox) {
  if (line.kind != linux::RunKind::StartUp) {
    const std::string option = linux::RowOf(line.kind).name;
    std::fprintf(stderr, "parqueta: %s draws on an X11 window and cannot be used on Wayland (--backend x11 forces X11)\n",
                 option.c_str());
    return kExitUsage;
  }
  WaylandProgram program(std::move(display), std::move(runAboutBox));
  return RunProgram(program, line.startUpArguments);
}

}  // namespace parqueta::wayland
