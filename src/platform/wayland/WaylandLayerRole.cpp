/*
 * Puts a surface on the layer-shell overlay and passes the compositor's answers on to
 * WaylandRoleEvents. The constructor creates the layer surface, attaches the listener and sets the
 * layout, all of which takes effect with the caller's next commit. After that control comes only
 * through the two static callbacks, which find their object again through the listener's data
 * pointer.
 */
#include "WaylandLayerRole.h"

#include "WaylandLayerShellProtocol.h"
#include "WaylandOutput.h"

namespace parqueta::wayland {

WaylandLayerRole::WaylandLayerRole(zwlr_layer_shell_v1* shell, wl_surface* surface, WaylandOutput& output,
                                   WaylandRoleEvents& events)
    : events_(events) {
  // Static because libwayland keeps the pointer to the listener and does not copy the table.
  static const zwlr_layer_surface_v1_listener listener = {
      .configure = &WaylandLayerRole::Configure,
      .closed = &WaylandLayerRole::Closed,
  };
  layerSurface_.reset(zwlr_layer_shell_v1_get_layer_surface(shell, surface, output.Handle(),
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "parqueta"));
  zwlr_layer_surface_v1* layerSurface = layerSurface_.get();
  // The raw this stays registered for the life of the proxy, so the role must not move; its unique
  // handle ends the proxy along with it.
  zwlr_layer_surface_v1_add_listener(layerSurface, &listener, this);
  // The whole output, over every panel, with the keyboard to itself; a size of
  // 0 lets the anchors decide it.
  zwlr_layer_surface_v1_set_anchor(layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(layerSurface, 0, 0);
  // With -1 the surface ignores the space panels reserve; with 0 it would be moved clear of them.
  zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface,
                                                   ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void WaylandLayerRole::Configure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial,
                                 std::uint32_t width, std::uint32_t height) {
  auto* self = static_cast<WaylandLayerRole*>(data);
  // Acknowledged before the size is reported, so that any commit made in answer to RoleConfigured
  // already counts for this configure.
  zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
  self->events_.RoleConfigured({static_cast<int>(width), static_cast<int>(height)});
}

void WaylandLayerRole::Closed(void* data, zwlr_layer_surface_v1*) {
  // Only reports the close; the layer surface itself lives until its owner destroys the role.
  static_cast<WaylandLayerRole*>(data)->events_.RoleClosed();
}

}  // namespace parqueta::wayland
