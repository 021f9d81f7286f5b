#pragma once

#include "platform/linux/CommandLine.h"

namespace parqueta::linux {

// parqueta --idle DURATION: takes the watcher's lock, chooses where the idle
// time comes from, and runs the watcher until a signal ends it. The exit
// status is one of ExitStatus.h's; every failure is one line on stderr.
int RunIdleWatcher(const CommandLine& line);

}  // namespace parqueta::linux
