/*
 * Ends Wayland objects for the unique_ptr aliases, which call these functors only with a non-null
 * pointer. Interfaces that had a destructor request from the start forward straight to it. The
 * layer shell and the core objects under ReleasingDeleter first compare the object's own version
 * with the one that brought the request, because sending a request the bound version lacks is a
 * protocol error and ends the whole connection.
 */
#include "WaylandHandles.h"

#include "WaylandLayerShellProtocol.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace parqueta::wayland {

void LayerShellDeleter::operator()(zwlr_layer_shell_v1* shell) const {
  // The destroy request came with version 3.
  if (zwlr_layer_shell_v1_get_version(shell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
    zwlr_layer_shell_v1_destroy(shell);
  } else {
    // Frees the client's proxy and sends nothing, so the compositor keeps its side until the
    // connection closes.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell));
  }
}

void LayerSurfaceDeleter::operator()(zwlr_layer_surface_v1* surface) const { zwlr_layer_surface_v1_destroy(surface); }

void ScreenCopierDeleter::operator()(zwlr_screencopy_manager_v1* manager) const {
  zwlr_screencopy_manager_v1_destroy(manager);
}

void ScreenCopyFrameDeleter::operator()(zwlr_screencopy_frame_v1* frame) const {
  zwlr_screencopy_frame_v1_destroy(frame);
}

void ViewporterDeleter::operator()(wp_viewporter* viewporter) const { wp_viewporter_destroy(viewporter); }

void ViewportDeleter::operator()(wp_viewport* viewport) const { wp_viewport_destroy(viewport); }

void FractionalScaleManagerDeleter::operator()(wp_fractional_scale_manager_v1* manager) const {
  wp_fractional_scale_manager_v1_destroy(manager);
}

void FractionalScaleDeleter::operator()(wp_fractional_scale_v1* scale) const { wp_fractional_scale_v1_destroy(scale); }

// The xdg_surfaces made from this object must be destroyed before it; the protocol treats the
// other order as an error.
void XdgWmBaseDeleter::operator()(xdg_wm_base* wmBase) const { xdg_wm_base_destroy(wmBase); }

// The toplevel made on this surface has to go first, so an owner of both must release the toplevel
// before the surface.
void XdgSurfaceDeleter::operator()(xdg_surface* surface) const { xdg_surface_destroy(surface); }

void XdgToplevelDeleter::operator()(xdg_toplevel* toplevel) const { xdg_toplevel_destroy(toplevel); }

void ReleasingDeleter::operator()(wl_output* output) const {
  // An output bound at version 2 takes the else branch and loses only its proxy; at version 3 or 4
  // the compositor is told as well.
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

void ReleasingDeleter::operator()(wl_seat* seat) const {
  if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat);
  } else {
    wl_seat_destroy(seat);
  }
}

void ReleasingDeleter::operator()(wl_pointer* pointer) const {
  // A pointer inherits its version from the seat it was made from, so the seat's bind decides the
  // branch.
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
}

void ReleasingDeleter::operator()(wl_keyboard* keyboard) const {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
}

void ReleasingDeleter::operator()(wl_touch* touch) const {
  if (wl_touch_get_version(touch) >= WL_TOUCH_RELEASE_SINCE_VERSION) {
    wl_touch_release(touch);
  } else {
    wl_touch_destroy(touch);
  }
}

}  // namespace parqueta::wayland
