#pragma once

#include <unistd.h>
#include <wayland-client.h>

#include <memory>
#include <utility>

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_screencopy_manager_v1;
struct zwlr_screencopy_frame_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

namespace parqueta::wayland {

// Owners of Wayland objects (and the connection): each is destroyed exactly
// once, with the request its interface gives for that. Plain functors, not
// templates over the destroy functions: those are static inline in the
// protocol headers, and a type built on them could not be shared between files.
struct DisplayDeleter {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct QueueDeleter {
  void operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }
};
// Objects whose interface has no destroy request: only the proxy goes.
struct ProxyDeleter {
  template <typename T>
  void operator()(T* object) const {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(object));
  }
};
struct SurfaceDeleter {
  void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
};
struct BufferDeleter {
  void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
};

// The protocols' own objects; defined where their headers are included.
struct LayerShellDeleter {
  void operator()(zwlr_layer_shell_v1* shell) const;
};
struct LayerSurfaceDeleter {
  void operator()(zwlr_layer_surface_v1* surface) const;
};
struct ScreenCopierDeleter {
  void operator()(zwlr_screencopy_manager_v1* manager) const;
};
struct ScreenCopyFrameDeleter {
  void operator()(zwlr_screencopy_frame_v1* frame) const;
};
struct ViewporterDeleter {
  void operator()(wp_viewporter* viewporter) const;
};
struct ViewportDeleter {
  void operator()(wp_viewport* viewport) const;
};
struct FractionalScaleManagerDeleter {
  void operator()(wp_fractional_scale_manager_v1* manager) const;
};
struct FractionalScaleDeleter {
  void operator()(wp_fractional_scale_v1* scale) const;
};
struct XdgWmBaseDeleter {
  void operator()(xdg_wm_base* wmBase) const;
};
struct XdgSurfaceDeleter {
  void operator()(xdg_surface* surface) const;
};
struct XdgToplevelDeleter {
  void operator()(xdg_toplevel* toplevel) const;
};
// Objects whose release request came with a later version than the one the
// compositor may offer: released where it exists, else only the proxy goes.
struct ReleasingDeleter {
  void operator()(wl_output* output) const;
  void operator()(wl_seat* seat) const;
  void operator()(wl_pointer* pointer) const;
  void operator()(wl_keyboard* keyboard) const;
  void operator()(wl_touch* touch) const;
};

using UniqueDisplay = std::unique_ptr<wl_display, DisplayDeleter>;
using UniqueQueue = std::unique_ptr<wl_event_queue, QueueDeleter>;
using UniqueRegistry = std::unique_ptr<wl_registry, ProxyDeleter>;
using UniqueCallback = std::unique_ptr<wl_callback, ProxyDeleter>;
using UniqueSurface = std::unique_ptr<wl_surface, SurfaceDeleter>;
using UniqueBuffer = std::unique_ptr<wl_buffer, BufferDeleter>;
using UniqueCompositor = std::unique_ptr<wl_compositor, ProxyDeleter>;
using UniqueShm = std::unique_ptr<wl_shm, ProxyDeleter>;
using UniqueOutput = std::unique_ptr<wl_output, ReleasingDeleter>;
using UniqueSeat = std::unique_ptr<wl_seat, ReleasingDeleter>;
using UniquePointer = std::unique_ptr<wl_pointer, ReleasingDeleter>;
using UniqueKeyboard = std::unique_ptr<wl_keyboard, ReleasingDeleter>;
using UniqueTouch = std::unique_ptr<wl_touch, ReleasingDeleter>;
using UniqueLayerShell = std::unique_ptr<zwlr_layer_shell_v1, LayerShellDeleter>;
using UniqueLayerSurface = std::unique_ptr<zwlr_layer_surface_v1, LayerSurfaceDeleter>;
using UniqueScreenCopier = std::unique_ptr<zwlr_screencopy_manager_v1, ScreenCopierDeleter>;
using UniqueScreenCopyFrame = std::unique_ptr<zwlr_screencopy_frame_v1, ScreenCopyFrameDeleter>;
using UniqueViewporter = std::unique_ptr<wp_viewporter, ViewporterDeleter>;
using UniqueViewport = std::unique_ptr<wp_viewport, ViewportDeleter>;
using UniqueFractionalScaleManager = std::unique_ptr<wp_fractional_scale_manager_v1, FractionalScaleManagerDeleter>;
using UniqueFractionalScale = std::unique_ptr<wp_fractional_scale_v1, FractionalScaleDeleter>;
using UniqueXdgWmBase = std::unique_ptr<xdg_wm_base, XdgWmBaseDeleter>;
using UniqueXdgSurface = std::unique_ptr<xdg_surface, XdgSurfaceDeleter>;
using UniqueXdgToplevel = std::unique_ptr<xdg_toplevel, XdgToplevelDeleter>;

// A file descriptor, closed once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace parqueta::wayland
