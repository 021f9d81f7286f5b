#include "X11Program.h"

#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "SaverModes.h"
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

void X11Program::ShowUnrecognisedSwitch(const std::string& message) {
  std::fprintf(stderr, "parqueta: %s\n", message.c_str());
  mode_ = Mode::Unrecognised;
}

int X11Program::RunMessageLoop() {
  if (mode_ == Mode::Nothing) return kExitOk;
  if (mode_ == Mode::Unrecognised) return kExitUsage;
  UniqueDisplay display = OpenDisplayOrSay();
  if (!display) return kExitNoDisplay;
  if (mode_ == Mode::About) return RunAboutWindow(display.get());
  Application application(std::move(display));
  return RunFullScreen(application);
}

}  // namespace parqueta::x11
