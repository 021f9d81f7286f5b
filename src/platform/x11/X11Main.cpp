// parqueta: the saver on Linux/X11, full screen on its own ("/s") or inside a
// screen-saver daemon's window (-root, -window-id).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application.h"
#include "CommandLine.h"
#include "SaverModes.h"
#include "X11Program.h"
#include "shell/ExitStatus.h"

// Each way out returns an exit status: kExitUsage for a line that does not parse, kExitOk for
// help, and otherwise whatever the chosen run gives back.
int main(int argc, char** argv) {
  using namespace parqueta;
  using namespace parqueta::x11;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto line = ParseCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"), error);
  if (!line) {
    std::fprintf(stderr, "parqueta: %s\n", error.c_str());
    return kExitUsage;
  }
  if (line->kind == RunKind::Help) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitOk;
  }
  // Handled before any display is opened here, since this branch hands the program only its
  // arguments.
  if (line->kind == RunKind::StartUp) {
    X11Program program;
    return RunProgram(program, line->startUpArguments);
  }
  UniqueDisplay display = OpenDisplayOrSay();
  if (!display) return kExitNoDisplay;
  // Taken before the move below: afterwards this function no longer holds the display and could
  // not ask it for its root window.
  const Window root = DefaultRootWindow(display.get());
  Application application(std::move(display));
  switch (line->kind) {
    case RunKind::Root:
      return RunEmbedded(application, EmbeddedTarget::ForeignWindow, root);
    case RunKind::WindowId:
      return RunEmbedded(application, EmbeddedTarget::ForeignWindow, static_cast<Window>(line->windowId));
    // Help and StartUp have returned by now, so this takes whatever kind is neither Root nor
    // WindowId.
    default:
      return RunEmbedded(application, EmbeddedTarget::OwnWindow, 0);
  }
}
