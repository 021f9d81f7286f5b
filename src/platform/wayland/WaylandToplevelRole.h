#pragma once

#include "WaylandHandles.h"
#include "WaylandSurfaceRole.h"

namespace parqueta::wayland {

// A window (xdg-shell toplevel) made fullscreen on one output, for the
// compositors that offer no layer-shell (GNOME's Mutter, Weston): the window
// manager stacks it over everything else on that output and gives it the
// keyboard when it maps. Its app id is "parqueta".
class WaylandToplevelRole final : public WaylandSurfaceRole {
 public:
  // Asks for the fullscreen window; the caller's next commit asks for its
  // configure.
  WaylandToplevelRole(xdg_wm_base* wmBase, wl_surface* surface, WaylandOutput& output, WaylandRoleEvents& events);

 private:
  static void SurfaceConfigure(void* data, xdg_surface* xdgSurface, std::uint32_t serial);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                                wl_array* states);
  static void Close(void* data, xdg_toplevel* toplevel);

  WaylandRoleEvents& events_;
  // Declared in this order so the toplevel goes before its xdg_surface.
  UniqueXdgSurface xdgSurface_;
  UniqueXdgToplevel toplevel_;
  // The toplevel's size, applied with the xdg_surface configure that follows it.
  SurfaceSize pending_;
};

// Answers the compositor's pings, so it never takes the saver for a hung
// program (and offers to kill it).
void AnswerPings(xdg_wm_base* wmBase);

}  // namespace parqueta::wayland
