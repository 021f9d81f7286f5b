#pragma once

#include "WaylandHandles.h"
#include "WaylandSurfaceRole.h"

namespace parqueta::wayland {

// A layer surface (wlr layer-shell) on the overlay layer of one output,
// anchored to its four edges, over every panel, with the keyboard to itself.
class WaylandLayerRole final : public WaylandSurfaceRole {
 public:
  // Asks for the layer surface; the caller's next commit asks for its configure.
  WaylandLayerRole(zwlr_layer_shell_v1* shell, wl_surface* surface, WaylandOutput& output, WaylandRoleEvents& events);

 private:
  static void Configure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial, std::uint32_t width,
                        std::uint32_t height);
  static void Closed(void* data, zwlr_layer_surface_v1* layerSurface);

  WaylandRoleEvents& events_;
  UniqueLayerSurface layerSurface_;
};

}  // namespace parqueta::wayland
