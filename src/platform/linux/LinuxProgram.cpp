/*
 * Writes start-up's complaints to stderr under the program's name and supplies the usage status;
 * neither message method ends the process itself.
 */
#include "LinuxProgram.h"

#include <cstdio>

#include "shell/ExitStatus.h"

namespace parqueta::linux {

void LinuxProgram::ShowUnrecognisedSwitch(const std::string& message) {
  std::fprintf(stderr, "parqueta: %s\n", message.c_str());
}

void LinuxProgram::ShowStartFailure(const std::string& reason) { std::fprintf(stderr, "parqueta: %s\n", reason.c_str()); }

int LinuxProgram::UnrecognisedSwitchStatus() const { return kExitUsage; }

}  // namespace parqueta::linux
