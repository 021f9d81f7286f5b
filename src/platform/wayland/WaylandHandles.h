#pragma once

#include <unistd.h>
#include <wayland-client.h>

#include <memory>
#include <utility>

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

using UniqueDisplay = std::unique_ptr<wl_display, DisplayDeleter>;
using UniqueQueue = std::unique_ptr<wl_event_queue, QueueDeleter>;
using UniqueRegistry = std::unique_ptr<wl_registry, ProxyDeleter>;
using UniqueCallback = std::unique_ptr<wl_callback, ProxyDeleter>;
using UniqueSurface = std::unique_ptr<wl_surface, SurfaceDeleter>;
using UniqueBuffer = std::unique_ptr<wl_buffer, BufferDeleter>;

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
