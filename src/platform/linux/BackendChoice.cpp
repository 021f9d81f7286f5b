#include "BackendChoice.h"

namespace parqueta {

BackendAttempt ChooseBackend(std::optional<x11::Backend> forced, const char* waylandDisplay) {
  if (forced) return *forced == x11::Backend::Wayland ? BackendAttempt::WaylandOnly : BackendAttempt::X11Only;
  // A session that names a compositor is a Wayland session; its X server, if
  // any, is XWayland, where the saver could not cover the screen.
  const bool named = waylandDisplay != nullptr && *waylandDisplay != '\0';
  return named ? BackendAttempt::WaylandThenX11 : BackendAttempt::X11Only;
}

}  // namespace parqueta
