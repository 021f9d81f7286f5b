#include "WaylandSurfaceRole.h"

#include "WaylandApplication.h"
#include "WaylandLayerRole.h"
#include "WaylandToplevelRole.h"

namespace parqueta::wayland {

std::unique_ptr<WaylandSurfaceRole> MakeCoveringRole(WaylandApplication& application, wl_surface* surface,
                                                     WaylandOutput& output, WaylandRoleEvents& events) {
  // Layer-shell first: only it puts the surface above every panel without
  // asking the window manager.
  if (application.LayerShell() != nullptr) {
    return std::make_unique<WaylandLayerRole>(application.LayerShell(), surface, output, events);
  }
  if (application.WmBase() != nullptr) {
    return std::make_unique<WaylandToplevelRole>(application.WmBase(), surface, output, events);
  }
  return nullptr;
}

}  // namespace parqueta::wayland
