#pragma once

#include "WaylandApplication.h"

namespace parqueta::wayland {

// "/s" on Wayland: a surface over every output, each starting from a copy of its
// screen, following outputs that come and go, until the user moves, clicks or
// types. Fails before anything shows when the compositor has no layer-shell.
// Gives the exit status.
int RunSaver(WaylandApplication& application);

}  // namespace parqueta::wayland
