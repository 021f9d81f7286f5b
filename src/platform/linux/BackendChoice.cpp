#include "BackendChoice.h"

namespace parqueta::linux {

BackendAttempt ChooseBackend(std::optional<Backend> forced, const char* waylandDisplay) {
  if (forced) return *forced == Backend::Wayland ? BackendAttempt::WaylandOnly : BackendAttempt::X11Only;
  // A session that names a compositor is a Wayland session; its X server, if
  // any, is XWayland, where the saver could not cover the screen.
  const bool named = waylandDisplay != nullptr && *waylandDisplay != '\0';
  return named ? BackendAttempt::WaylandThenX11 : BackendAttempt::X11Only;
}

}  // namespace parqueta::linux
