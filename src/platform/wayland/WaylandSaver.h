#pragma once

#include "WaylandApplication.h"

namespace parqueta::wayland {

// "/s" on Wayland: a surface over every output (a layer surface, else a
// fullscreen window), each starting from a copy of its screen where the
// compositor offers one, following outputs that come and go, until the user
// moves, clicks or types. Fails before anything shows when the compositor has
// neither layer-shell nor xdg-shell. Gives the exit status.
int RunSaver(WaylandApplication& application);

}  // namespace parqueta::wayland
