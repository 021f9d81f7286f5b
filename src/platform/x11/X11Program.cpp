#include "X11Program.h"

#include <cstdio>
#include <cstdlib>

#include "about/AboutWindow.h"
#include "X11Saver.h"

namespace parqueta::x11 {

Display* OpenDisplayOrSay() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "parqueta: cannot open the X display %s\n",
                 name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
  }
  return display;
}

X11Program::~X11Program() = default;

void X11Program::ShowUnrecognisedSwitch(const std::string& message) {
  std::fprintf(stderr, "parqueta: %s\n", message.c_str());
  exitCode_ = 2;
}

void X11Program::RunMessageLoop() {
  if (mode_ == Mode::Nothing) return;
  Display* display = OpenDisplayOrSay();
  if (display == nullptr) {
    exitCode_ = 1;
    return;
  }
  if (mode_ == Mode::About) {
    exitCode_ = RunAboutWindow(display);
  } else {
    SaverSession session(display);
    session.Start();
    session.Run();
  }
  XCloseDisplay(display);
}

}  // namespace parqueta::x11
