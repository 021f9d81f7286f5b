// parqueta: the saver on Linux/X11, full screen on its own ("/s") or inside a
// screen-saver daemon's window (-root, -window-id).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "EmbeddedSaver.h"
#include "X11Program.h"

int main(int argc, char** argv) {
  using namespace parqueta::x11;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto line = ParseCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"), error);
  if (!line) {
    std::fprintf(stderr, "parqueta: %s\n", error.c_str());
    return 2;
  }
  switch (line->kind) {
    case RunKind::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case RunKind::StartUp: {
      X11Program program;
      const int status = parqueta::RunProgram(program, line->startUpArguments);
      return status != 0 ? status : program.ExitCode();
    }
    case RunKind::Root:
    case RunKind::WindowId:
    case RunKind::Window: {
      Display* display = OpenDisplayOrSay();
      if (display == nullptr) return 1;
      const auto target = line->kind == RunKind::Root       ? EmbeddedSaver::Target::Root
                          : line->kind == RunKind::WindowId ? EmbeddedSaver::Target::GivenWindow
                                                            : EmbeddedSaver::Target::OwnWindow;
      int status;
      {
        EmbeddedSaver saver(display, target, static_cast<Window>(line->windowId));
        status = saver.Run();
      }
      XCloseDisplay(display);
      return status;
    }
  }
  return 0;
}
