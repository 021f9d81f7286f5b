#pragma once

#include "platform/linux/CommandLine.h"

namespace parqueta::x11 {

// The saver on X11 as the command line asks: full screen on its own ("/s"),
// the About box, or inside a screen-saver daemon's window (-root, -window-id).
// Gives the exit status.
int RunOnX11(const linux::CommandLine& line);

}  // namespace parqueta::x11
