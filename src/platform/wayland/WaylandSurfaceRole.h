#pragma once

#include <wayland-client.h>

#include <memory>

#include "shell/SaverSurface.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandOutput;

// What a surface's role tells the surface: the part of the compositor's
// answers that differs between the shells, so the surface's buffers and
// presentation stay one code path.
class WaylandRoleEvents {
 public:
  // The compositor gave the surface this size in logical units, and the role
  // has acknowledged it: the next commit may bring a buffer for it. A side of
  // 0 leaves that side to the client.
  virtual void RoleConfigured(SurfaceSize logical) = 0;
  // The compositor took the surface away for good (its output is going).
  virtual void RoleClosed() = 0;
  // The compositor asks the window to close, as a close button would.
  virtual void RoleCloseRequested() = 0;

 protected:
  ~WaylandRoleEvents() = default;
};

// The shell object that puts a wl_surface over one whole output: it asks
// for the output's size and reports the compositor's answers as events. It
// goes before the surface it was made for.
class WaylandSurfaceRole {
 public:
  virtual ~WaylandSurfaceRole() = default;
};

// The role the compositor offers: a layer surface on the overlay layer where
// there is layer-shell, else a fullscreen toplevel where there is xdg-shell;
// null where there is neither.
std::unique_ptr<WaylandSurfaceRole> MakeCoveringRole(WaylandApplication& application, wl_surface* surface,
                                                     WaylandOutput& output, WaylandRoleEvents& events);

}  // namespace parqueta::wayland
