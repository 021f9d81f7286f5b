/*
 * Runs the program on a Wayland connection, either as the saver or as the About box. The
 * connection starts in display_ and is then closed for the About box or moved into the application
 * for the saver, so one object serves one of the two paths. RunMessageLoop picks its loop by which
 * of them was set up.
 */
#include "WaylandProgram.h"

#include <cstdio>
#include <optional>
#include <string>

#include "WaylandApplication.h"
#include "WaylandSaver.h"
#include "shell/ExitStatus.h"

namespace parqueta::wayland {

WaylandProgram::WaylandProgram(UniqueDisplay display, AboutProgram aboutProgram)
    : display_(std::move(display)), makeAboutProgram_(std::move(aboutProgram)) {}

WaylandProgram::~WaylandProgram() {
  // The saver's windows go before the connection they were made on.
  saver_.reset();
  // Goes second because the saver holds a reference to it and uses it in its own destructor.
  application_.reset();
}

StartOutcome WaylandProgram::ShowAboutBox() {
  display_.reset();
  aboutProgram_ = makeAboutProgram_();
  return aboutProgram_->ShowAboutBox();
}

StartOutcome WaylandProgram::StartSaverWindows() {
  application_ = std::make_unique<WaylandApplication>(std::move(display_));
  if (StartOutcome initialised = application_->Initialise(); !initialised.Succeeded()) return initialised;
  saver_ = std::make_unique<WaylandSaver>(*application_);
  if (StartOutcome started = saver_->Start(); !started.Succeeded()) {
    // Without a saver RunMessageLoop has nothing to run; the application, and the connection in
    // it, stays until the destructor.
    saver_.reset();
    return started;
  }
  return StartOutcome::Ok();
}

int WaylandProgram::RunMessageLoop() {
  if (aboutProgram_) return aboutProgram_->RunMessageLoop();
  if (saver_) return saver_->Run();
  return kExitOk;
}

int RunOnWayland(UniqueDisplay display, const linux::CommandLine& line, WaylandProgram::AboutProgram aboutProgram) {
  // Refused before a WaylandProgram exists; the connection then closes as the display parameter
  // goes out of scope.
  if (line.kind != linux::RunKind::StartUp) {
    const std::string option = linux::RowOf(line.kind).name;
    std::fprintf(stderr, "parqueta: %s draws on an X11 window and cannot be used on Wayland (--backend x11 forces X11)\n",
                 option.c_str());
    return kExitUsage;
  }
  WaylandProgram program(std::move(display), std::move(aboutProgram));
  return RunProgram(program, line.startUpArguments);
}

}  // namespace parqueta::wayland
