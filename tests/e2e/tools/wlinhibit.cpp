// wlinhibit: a Wayland client that keeps the desktop awake as a video player
// does: it shows a small window (an xdg toplevel) and holds an idle inhibitor
// on its surface (zwp_idle_inhibit_manager_v1). It prints "inhibiting" once
// the window is drawn and the inhibitor made, then waits until it is ended
// (SIGTERM, SIGINT), at most 5 minutes.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Width and height in pixels. At 4 bytes a pixel, a row takes 800 bytes and the whole buffer
// 160000.
constexpr int kSide = 200;

// Passed as the user data of the registry and surface listeners. A pointer left null after the
// first roundtrip means the compositor did not advertise that interface.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* shell = nullptr;
  zwp_idle_inhibit_manager_v1* inhibitors = nullptr;
  bool configured = false;
};

// Runs for each global the compositor announces. Everything is bound at version 1, so events added
// in later versions do not arrive; the toplevel listener relies on this.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    globals->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    globals->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    globals->inhibitors = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

// A compositor may treat a client that leaves its pings unanswered as hung.
void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShellListener = {Ping};

// The acknowledgement has to precede the commit that carries the first buffer; xdg-shell makes
// drawing on an unconfigured surface a protocol error.
void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<Globals*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void ToplevelClose(void*, xdg_toplevel*) {}
// The null entries belong to events newer than version 1. Binding xdg_wm_base at a higher version
// would need real handlers here, as libwayland aborts on a null one.
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};

wl_buffer* GreyBuffer(wl_shm* shm) {
  const int stride = kSide * 4;
  const int size = stride * kSide;
  const int fd = memfd_create("wlinhibit", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  std::memset(pixels, 0x80, static_cast<std::size_t>(size));
  // The pixels stay in the memory file, which the compositor maps for itself through the
  // descriptor.
  munmap(pixels, static_cast<std::size_t>(size));
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland sends its own duplicate of the
  // descriptor, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

int main() {
  // SIGALRM's default action ends the process even while it is blocked in a dispatch.
  alarm(5 * 60);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fputs("wlinhibit: cannot connect to the compositor\n", stderr);
    return 2;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  // Returns once the registry's initial announcements have been handled, so the null checks below
  // are meaningful.
  wl_display_roundtrip(display);
  if (globals.compositor == nullptr || globals.shm == nullptr || globals.shell == nullptr ||
      globals.inhibitors == nullptr) {
    std::fputs("wlinhibit: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or the idle inhibitor\n", stderr);
    return 1;
  }
  xdg_wm_base_add_listener(globals.shell, &kShellListener, nullptr);
  wl_surface* surface = wl_compositor_create_surface(globals.compositor);
  xdg_surface* role = xdg_wm_base_get_xdg_surface(globals.shell, surface);
  xdg_surface_add_listener(role, &kSurfaceListener, &globals);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
  xdg_toplevel_set_title(toplevel, "wlinhibit");
  // This first commit has no buffer: it asks the compositor for the configure event awaited next.
  wl_surface_commit(surface);
  while (!globals.configured && wl_display_dispatch(display) >= 0) {
  }
  wl_buffer* buffer = GreyBuffer(globals.shm);
  if (buffer == nullptr) {
    std::fputs("wlinhibit: cannot make a buffer\n", stderr);
    return 1;
  }
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kSide, kSide);
  zwp_idle_inhibit_manager_v1_create_inhibitor(globals.inhibitors, surface);
  wl_surface_commit(surface);
  // Waits until the compositor has processed the commit and the inhibitor, so that a reader of
  // "inhibiting" can count on both.
  wl_display_roundtrip(display);
  std::puts("inhibiting");
  std::fflush(stdout);
  // Goes on answering pings until a signal ends the process or the connection fails. The inhibitor
  // lasts as long as the connection.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
