#include "LinuxProgram.h"

#include <cstdio>

#include "shell/ExitStatus.h"

namespace parqueta::linux {

void LinuxProgram::ShowUnrecognisedSwitch(const std::string& message) {
  std::fprintf(stderr, "parqueta: %s\n", message.c_str());
  mode_ = Mode::Unrecognised;
}

int LinuxProgram::RunMessageLoop() {
  switch (mode_) {
    case Mode::Nothing:
      return kExitOk;
    case Mode::Unrecognised:
      return kExitUsage;
    case Mode::About:
      return RunAboutBox();
    case Mode::Saver:
      break;
  }
  return RunSaver();
}

}  // namespace parqueta::linux
