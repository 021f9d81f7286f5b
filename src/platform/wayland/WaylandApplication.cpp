#include "WaylandApplication.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "WaylandLayerShellProtocol.h"
#include "WaylandSurface.h"
#include "WaylandToplevelRole.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace parqueta::wayland {

namespace {

// damage_buffer came with version 4.
constexpr std::uint32_t kCompositorVersion = 4;

// Binds the global at the lower of the version offered and the one wanted.
template <typename Owner>
void Bind(Owner& owner, wl_registry* registry, std::uint32_t name, const wl_interface* interface,
          std::uint32_t offered, std::uint32_t wanted) {
  owner.reset(static_cast<typename Owner::pointer>(
      wl_registry_bind(registry, name, interface, std::min(offered, wanted))));
}

}  // namespace

const wl_registry_listener WaylandApplication::kRegistryListener = {
    .global = [](void* data, wl_registry*, std::uint32_t name, const char* interface,
                 std::uint32_t version) { static_cast<WaylandApplication*>(data)->Global(name, interface, version); },
    .global_remove = [](void* data, wl_registry*,
                        std::uint32_t name) { static_cast<WaylandApplication*>(data)->GlobalRemoved(name); },
};

WaylandApplication::WaylandApplication(UniqueDisplay display) : display_(std::move(display)) {}

WaylandApplication::~WaylandApplication() {
  // What was bound from the registry goes before it, and all before the
  // connection; the last requests are sent on the way out.
  seats_.clear();
  outputs_.clear();
  fractionalScale_.reset();
  viewporter_.reset();
  screenCopier_.reset();
  wmBase_.reset();
  layerShell_.reset();
  shm_.reset();
  compositor_.reset();
  registry_.reset();
  wl_display_flush(display_.get());
}

void WaylandApplication::Global(std::uint32_t name, const char* interface, std::uint32_t version) {
  wl_registry* registry = registry_.get();
  const std::string_view named(interface);
  if (named == wl_compositor_interface.name && !compositor_ && version >= kCompositorVersion) {
    Bind(compositor_, registry, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (named == wl_shm_interface.name && !shm_) {
    Bind(shm_, registry, name, &wl_shm_interface, version, 1);
  } else if (named == zwlr_layer_shell_v1_interface.name && !layerShell_) {
    Bind(layerShell_, registry, name, &zwlr_layer_shell_v1_interface, version, 4);
  } else if (named == xdg_wm_base_interface.name && !wmBase_) {
    // Version 1 has all a fullscreen window needs.
    Bind(wmBase_, registry, name, &xdg_wm_base_interface, version, 1);
    AnswerPings(wmBase_.get());
  } else if (named == zwlr_screencopy_manager_v1_interface.name && !screenCopier_) {
    Bind(screenCopier_, registry, name, &zwlr_screencopy_manager_v1_interface, version, 3);
  } else if (named == wp_viewporter_interface.name && !viewporter_) {
    Bind(viewporter_, registry, name, &wp_viewporter_interface, version, 1);
  } else if (named == wp_fractional_scale_manager_v1_interface.name && !fractionalScale_) {
    Bind(fractionalScale_, registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (named == wl_output_interface.name) {
    outputs_.push_back(std::make_unique<WaylandOutput>(registry, name, version));
  } else if (named == wl_seat_interface.name) {
    seats_.push_back(std::make_unique<WaylandSeat>(*this, registry, name, version));
  }
}

void WaylandApplication::GlobalRemoved(std::uint32_t name) {
  for (auto& output : outputs_) {
    // Its surface goes in the next update; the object is let go now.
    if (output->GlobalName() == name) output->Withdraw();
  }
  std::erase_if(seats_, [&](const auto& seat) { return seat->GlobalName() == name; });
}

void WaylandApplication::ForgetGoneOutputs() {
  std::erase_if(outputs_, [](const auto& output) { return output->Gone(); });
}

Outcome WaylandApplication::Initialise() {
  registry_.reset(wl_display_get_registry(display_.get()));
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  // The first round trip lists the globals, the second brings what each output
  // and seat says about itself.
  for (int round = 0; round < 2; ++round) {
    if (wl_display_roundtrip(display_.get()) < 0) {
      return Outcome::Fail(std::string("the Wayland compositor broke the connection: ") +
                           std::strerror(wl_display_get_error(display_.get())));
    }
  }
  if (!compositor_) return Outcome::Fail("the Wayland compositor offers no wl_compositor of version 4");
  if (!shm_) return Outcome::Fail("the Wayland compositor offers no wl_shm (shared-memory buffers)");
  return Outcome::Ok();
}

void WaylandApplication::Register(WaylandSurface& surface) { surfaces_.push_back(&surface); }

void WaylandApplication::Unregister(WaylandSurface& surface) {
  std::erase(surfaces_, &surface);
  for (auto& seat : seats_) seat->Forget(surface);
}

WaylandSurface* WaylandApplication::Find(wl_surface* surface) const {
  for (WaylandSurface* known : surfaces_) {
    if (known->Handle() == surface && surface != nullptr) return known;
  }
  return nullptr;
}

WaylandSurface* WaylandApplication::KeyTarget(WaylandSurface* focus) const {
  if (focus != nullptr && focus->Shown()) return focus;
  for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
    if ((*it)->Shown()) return *it;
  }
  return nullptr;
}

void WaylandApplication::TerminateWithError(const std::string& reason) {
  ShowError(reason);
  status_ = kExitFailure;
  quit_ = true;
}

void WaylandApplication::SetApplicationPointer(PointerShape shape) {
  pointer_ = shape;
  for (auto& seat : seats_) seat->UpdatePointer();
}

void WaylandApplication::RunDueTimers() {
  const Clock::time_point now = Clock::now();
  // Indexed: a tick never adds or removes surfaces, but it may end the program.
  for (std::size_t i = 0; i < surfaces_.size() && !quit_; ++i) {
    WaylandSurface* surface = surfaces_[i];
    if (surface->TimerDue(now) && surface->Form() != nullptr) surface->Form()->Timer1Timer();
  }
}

bool WaylandApplication::WaitAndDispatch() {
  wl_display* display = display_.get();
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  // A full socket sends the rest once it drains; POLLOUT wakes the loop for it.
  const bool unsent = wl_display_flush(display) < 0 && errno == EAGAIN;
  int timeoutMs = -1;
  std::optional<Clock::time_point> next;
  for (const WaylandSurface* surface : surfaces_) {
    if (surface->TimerRunning() && (!next || surface->Due() < *next)) next = surface->Due();
  }
  if (next) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    timeoutMs = static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
  }
  pollfd fds[2] = {{wl_display_get_fd(display), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                   {signals_.ReadEnd(), POLLIN, 0}};
  const int polled = poll(fds, signals_.ReadEnd() >= 0 ? 2 : 1, timeoutMs);
  if (polled > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) return false;
  return !signals_.Raised();
}

int WaylandApplication::Run(const std::function<void()>& update) {
  while (!quit_) {
    update();
    if (quit_) break;
    RunDueTimers();
    if (quit_) break;
    if (!WaitAndDispatch()) {
      if (!signals_.Raised()) {
        // The compositor went away (or broke the connection): nothing is left to draw on.
        ShowError("lost the connection to the Wayland compositor");
        status_ = kExitFailure;
      }
      break;
    }
  }
  wl_display_flush(display_.get());
  return status_;
}

}  // namespace parqueta::wayland
