/*
 * Starts the About box or the saver, each on a display connection of its own, and then runs its
 * event loop. The two start methods leave what they made in members, and RunMessageLoop chooses by
 * which of them is set, so a start has to come first. A failed start reports its reason in the
 * outcome.
 */
#include "X11Program.h"

#include <cstdlib>

#include "X11Application.h"
#include "X11FullScreenSaver.h"
#include "about/AboutWindow.h"
#include "about/DisplayResolution.h"
#include "shell/ExitStatus.h"

namespace parqueta::x11 {

UniqueDisplay OpenDisplay() { return UniqueDisplay(XOpenDisplay(nullptr)); }

std::string NoDisplayReason() {
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY is reported just like a missing one.
  return std::string("cannot open the X display ") +
         (name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
}

X11Program::X11Program() = default;

X11Program::~X11Program() {
  // The windows go before their displays, and are gone from the screen before
  // the program goes on.
  about_.reset();
  if (aboutDisplay_) XSync(aboutDisplay_.get(), False);
  // The saver was built on a reference to the application, so it has to go first.
  saver_.reset();
  application_.reset();
}

StartOutcome X11Program::ShowAboutBox() {
  aboutDisplay_ = OpenDisplay();
  // Only a display that will not open carries kExitNoDisplay; the later failure passes no status
  // of its own.
  if (!aboutDisplay_) return StartOutcome::Fail(NoDisplayReason(), kExitNoDisplay);
  // First, so that a signal from here on ends the box the clean way.
  aboutLoop_ = std::make_unique<linux::SaverLoop>();
  Display* display = aboutDisplay_.get();
  about_ = std::make_unique<AboutWindow>(display, AboutDpi(display, DefaultScreen(display)));
  if (const Outcome created = about_->Create(); !created.Succeeded()) {
    // RunMessageLoop tests this pointer, so a box that was not created must not stay in it.
    about_.reset();
    return StartOutcome::Fail(created.Error());
  }
  return StartOutcome::Ok();
}

StartOutcome X11Program::StartSaverWindows() {
  UniqueDisplay display = OpenDisplay();
  if (!display) return StartOutcome::Fail(NoDisplayReason(), kExitNoDisplay);
  application_ = std::make_unique<X11Application>(std::move(display));
  saver_ = std::make_unique<X11FullScreenSaver>(*application_);
  if (const Outcome started = saver_->Start(); !started.Succeeded()) {
    saver_.reset();
    return StartOutcome::Fail(started.Error());
  }
  return StartOutcome::Ok();
}

int X11Program::RunMessageLoop() {
  // The About box comes first if both are set; with neither set there is nothing to wait for and
  // the run ends well.
  if (about_) return RunAboutWindow(*about_, *aboutLoop_);
  if (application_) return application_->Run();
  return kExitOk;
}

}  // namespace parqueta::x11
