#include "X11Program.h"

#include <cstdio>
#include <cstdlib>

#include "X11Application.h"
#include "X11SaverModes.h"
#include "about/AboutWindow.h"
#include "shell/ExitStatus.h"

namespace parqueta::x11 {

UniqueDisplay OpenDisplayOrSay() {
  UniqueDisplay display(XOpenDisplay(nullptr));
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "parqueta: cannot open the X display %s\n",
                 name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
  }
  return display;
}

int X11Program::RunAboutBox() {
  UniqueDisplay display = OpenDisplayOrSay();
  if (!display) return kExitNoDisplay;
  return RunAboutWindow(display.get());
}

int X11Program::RunSaver() {
  UniqueDisplay display = OpenDisplayOrSay();
  if (!display) return kExitNoDisplay;
  X11Application application(std::move(display));
  return RunFullScreen(application);
}

}  // namespace parqueta::x11
