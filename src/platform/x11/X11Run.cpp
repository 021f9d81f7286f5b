/*
 * Carries out a parsed command line on X and gives the exit status. A start-up line goes to
 * X11Program, which opens a display when it needs one; the other kinds share the display opened
 * here and run embedded.
 */
#include "X11Run.h"

#include <cstdio>

#include "X11Application.h"
#include "X11SaverModes.h"
#include "X11Program.h"
#include "shell/ExitStatus.h"

namespace parqueta::x11 {

int RunOnX11(const linux::CommandLine& line) {
  using linux::RunKind;
  if (line.kind == RunKind::StartUp) {
    X11Program program;
    return RunProgram(program, line.startUpArguments);
  }
  UniqueDisplay display = OpenDisplay();
  if (!display) {
    std::fprintf(stderr, "parqueta: %s\n", NoDisplayReason().c_str());
    return kExitNoDisplay;
  }
  // Asked for while the display is still held here; the next line gives it away.
  const Window root = DefaultRootWindow(display.get());
  X11Application application(std::move(display));
  switch (line.kind) {
    case RunKind::Root:
      return RunEmbedded(application, EmbeddedTarget::ForeignWindow, root);
    case RunKind::WindowId:
      return RunEmbedded(application, EmbeddedTarget::ForeignWindow, static_cast<Window>(line.windowId));
    // The 0 is a filler: RunEmbedded does not look at the window for OwnWindow.
    default:
      return RunEmbedded(application, EmbeddedTarget::OwnWindow, 0);
  }
}

}  // namespace parqueta::x11
