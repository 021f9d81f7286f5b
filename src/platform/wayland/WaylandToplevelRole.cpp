#include "WaylandToplevelRole.h"

#include <algorithm>

#include "WaylandOutput.h"
#include "xdg-shell-client-protocol.h"

namespace parqueta::wayland {

WaylandToplevelRole::WaylandToplevelRole(xdg_wm_base* wmBase, wl_surface* surface, WaylandOutput& output,
                                         WaylandRoleEvents& events)
    : events_(events) {
  static const xdg_surface_listener surfaceListener = {.configure = &WaylandToplevelRole::SurfaceConfigure};
  // xdg_wm_base is bound at version 1, where configure and close are all a
  // toplevel sends; the later events (bounds, capabilities) never come.
  static const xdg_toplevel_listener toplevelListener = {
      .configure = &WaylandToplevelRole::ToplevelConfigure,
      .close = &WaylandToplevelRole::Close,
      .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
  };
  xdgSurface_.reset(xdg_wm_base_get_xdg_surface(wmBase, surface));
  xdg_surface_add_listener(xdgSurface_.get(), &surfaceListener, this);
  toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
  xdg_toplevel* toplevel = toplevel_.get();
  xdg_toplevel_add_listener(toplevel, &toplevelListener, this);
  xdg_toplevel_set_title(toplevel, "Parqueta");
  xdg_toplevel_set_app_id(toplevel, "parqueta");
  // Asked before the first commit, so the first configure is already the
  // output's size and the window never shows as an ordinary one.
  xdg_toplevel_set_fullscreen(toplevel, output.Handle());
}

void WaylandToplevelRole::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                            wl_array*) {
  auto* self = static_cast<WaylandToplevelRole*>(data);
  self->pending_ = {std::max(0, width), std::max(0, height)};
}

void WaylandToplevelRole::SurfaceConfigure(void* data, xdg_surface* xdgSurface, std::uint32_t serial) {
  auto* self = static_cast<WaylandToplevelRole*>(data);
  xdg_surface_ack_configure(xdgSurface, serial);
  self->events_.RoleConfigured(self->pending_);
}

void WaylandToplevelRole::Close(void* data, xdg_toplevel*) {
  static_cast<WaylandToplevelRole*>(data)->events_.RoleCloseRequested();
}

void AnswerPings(xdg_wm_base* wmBase) {
  static const xdg_wm_base_listener listener = {
      .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
  };
  xdg_wm_base_add_listener(wmBase, &listener, nullptr);
}

}  // namespace parqueta::wayland
