// parqueta: the saver on Linux, on a Wayland compositor with layer-shell or on
// X11 (full screen on its own, or inside a screen-saver daemon's window).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BackendChoice.h"
#include "platform/wayland/WaylandProgram.h"
#include "platform/linux/CommandLine.h"
#include "platform/linux/idle/IdleProgram.h"
#include "platform/x11/X11Program.h"
#include "platform/x11/X11Run.h"
#include "shell/ExitStatus.h"

int main(int argc, char** argv) {
  using namespace parqueta;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto line = linux::ParseCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"), error);
  if (!line) {
    std::fprintf(stderr, "parqueta: %s\n", error.c_str());
    return kExitUsage;
  }
  if (line->kind == linux::RunKind::Help) {
    std::fputs(linux::UsageText().c_str(), stdout);
    return kExitOk;
  }
  if (line->kind == linux::RunKind::Idle) return linux::RunIdleWatcher(*line);
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const linux::BackendAttempt attempt = linux::ChooseBackend(line->backend, waylandDisplay);
  if (attempt != linux::BackendAttempt::X11Only) {
    wayland::UniqueDisplay display(wl_display_connect(nullptr));
    if (display) {
      // The About box is an X11 window; on Wayland, XWayland shows it.
      return wayland::RunOnWayland(std::move(display), *line, [] { return std::make_unique<x11::X11Program>(); });
    }
    if (attempt == linux::BackendAttempt::WaylandOnly) {
      std::fprintf(stderr, "parqueta: cannot connect to the Wayland compositor %s\n",
                   waylandDisplay != nullptr && *waylandDisplay != '\0' ? waylandDisplay
                                                                      : "wayland-0 (WAYLAND_DISPLAY is not set)");
      return kExitNoDisplay;
    }
  }
  return x11::RunOnX11(*line);
}
