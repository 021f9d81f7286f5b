#pragma once

#include <optional>

#include "platform/linux/CommandLine.h"

namespace parqueta::linux {

// Which display systems the saver tries, in order.
enum class BackendAttempt {
  WaylandOnly,     // --backend wayland: no compositor is an error
  WaylandThenX11,  // WAYLAND_DISPLAY is set: the compositor, else X11
  X11Only,         // --backend x11, or no WAYLAND_DISPLAY
};

// forced: the --backend given, if any; waylandDisplay: WAYLAND_DISPLAY (null
// or empty: unset).
BackendAttempt ChooseBackend(std::optional<Backend> forced, const char* waylandDisplay);

}  // namespace parqueta::linux
