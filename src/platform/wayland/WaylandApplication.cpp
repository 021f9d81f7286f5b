/*
 * Turns the registry's announcements into bound proxies and ties surfaces, seats and the session
 * to one display connection. Initialise() comes first: it creates the registry whose events land
 * in Global(), then checks for the globals the saver cannot start without. Surfaces register while
 * they exist, so Find() can map an event's wl_surface back to its object and KeyTarget() can
 * redirect a key. Run() and RunUntil() hand this object to loop_, which reaches the connection
 * through DispatchPending(), PrepareToSleep() and FinishSleep().
 */
#include "WaylandApplication.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "WaylandDispatch.h"
#include "WaylandDisplayLoop.h"
#include "WaylandLayerShellProtocol.h"
#include "WaylandSurface.h"
#include "WaylandToplevelRole.h"
#include "shell/SaverSession.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace parqueta::wayland {

namespace {

// The compositor as the user named it, for messages.
std::string CompositorName() {
  // An unset or empty variable gives libwayland's default socket name, so the message always names
  // something.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

// damage_buffer came with version 4.
constexpr std::uint32_t kCompositorVersion = 4;

// Binds the global at the lower of the version offered and the one wanted.
template <typename Owner>
void Bind(Owner& owner, wl_registry* registry, std::uint32_t name, const wl_interface* interface,
          std::uint32_t offered, std::uint32_t wanted) {
  // Asking for more than the offered version is a protocol error, which would end the connection.
  // With 6 offered and 4 wanted this binds 4; with 3 offered it binds 3, so a user of the proxy
  // must check its version before sending newer requests.
  owner.reset(static_cast<typename Owner::pointer>(
      wl_registry_bind(registry, name, interface, std::min(offered, wanted))));
}

}  // namespace

// data is the application that Initialise() passed with the listener. The lambdas capture nothing,
// as the C callbacks require, and only forward to the members.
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
  // The explicit resets matter because member destructors would run only after this body, too late
  // for the flush below to send the destroy requests.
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

// Runs while events are dispatched, both during Initialise() and later when something is plugged
// in. For the single globals the first one announced is kept: the null check makes a second fall
// through unbound. Outputs and seats are collected, one object for each announcement.
void WaylandApplication::Global(std::uint32_t name, const char* interface, std::uint32_t version) {
  wl_registry* registry = registry_.get();
  const std::string_view named(interface);
  // An older compositor global is left unbound, so compositor_ stays null and Initialise() reports
  // it.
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

// name is the registry's number for the global, not an interface name. An output is only withdrawn
// here, because its surface may still be using the object, and ForgetGoneOutputs() erases it
// later; a seat is erased at once.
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

StartOutcome WaylandApplication::Initialise() {
  registry_.reset(wl_display_get_registry(display_.get()));
  // The listener has to be in place before the first dispatch, or the announcements would be
  // dropped.
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  // The first round trip lists the globals, the second brings what each output
  // and seat says about itself; both within one limit, and a signal ends the wait.
  const auto deadline = linux::Clock::now() + kAnswerLimit;
  // Two rounds are enough because Global() sends its bind requests while the first is dispatched.
  // The second sync follows them, so the events the binds cause arrive before its answer. The
  // deadline is shared: if the first round takes 3 of the 5 seconds, the second has 2 left.
  for (int round = 0; round < 2; ++round) {
    switch (RoundTripUntil(display_.get(), loop_.Signals().ReadEnd(), deadline)) {
      case WaitEnd::Done:
        break;
      case WaitEnd::Signalled:
        return StartOutcome::Ended(kExitOk);
      case WaitEnd::TimedOut:
        return StartOutcome::Fail("the Wayland compositor " + CompositorName() + " did not answer within " +
                                      std::to_string(kAnswerLimit.count()) + " s",
                                  kExitNoDisplay);
      case WaitEnd::Broken:
        return StartOutcome::Fail("the Wayland compositor broke the connection: " + ConnectionError(display_.get()));
    }
  }
  // Only these two are required here; the other globals may stay null, and their getters then
  // return null.
  if (!compositor_) return StartOutcome::Fail("the Wayland compositor offers no wl_compositor of version 4");
  if (!shm_) return StartOutcome::Fail("the Wayland compositor offers no wl_shm (shared-memory buffers)");
  return StartOutcome::Ok();
}

// Keeps a plain pointer without owning it, so the surface must call Unregister() before it is
// destroyed.
void WaylandApplication::Register(WaylandSurface& surface) { surfaces_.push_back(&surface); }

// The seats are told as well, so that none goes on referring to a surface about to disappear.
void WaylandApplication::Unregister(WaylandSurface& surface) {
  std::erase(surfaces_, &surface);
  for (auto& seat : seats_) seat->Forget(surface);
}

// A null handle finds nothing, even if a registered surface has no wl_surface at that moment.
WaylandSurface* WaylandApplication::Find(wl_surface* surface) const {
  for (WaylandSurface* known : surfaces_) {
    if (known->Handle() == surface && surface != nullptr) return known;
  }
  return nullptr;
}

// The session answers with a SaverSurface; comparing it with the registered surfaces gives back
// the WaylandSurface without a cast. Without a session, or when the target is null or not
// registered, the key goes nowhere.
WaylandSurface* WaylandApplication::KeyTarget(WaylandSurface* focus) const {
  if (session_ == nullptr) return nullptr;
  const SaverSurface* target = session_->KeyboardTarget(focus);
  for (WaylandSurface* surface : surfaces_) {
    if (surface == target) return surface;
  }
  return nullptr;
}

// The shape is stored before the seats update, so one that asks ApplicationPointer() meanwhile
// gets the new value.
void WaylandApplication::SetApplicationPointer(PointerShape shape) {
  pointer_ = shape;
  for (auto& seat : seats_) seat->UpdatePointer();
}

// libwayland returns the number of events handled, so zero is success and only a negative result
// means failure.
bool WaylandApplication::DispatchPending() { return wl_display_dispatch_pending(display_.get()) >= 0; }

linux::LoopConnection::Readiness WaylandApplication::PrepareToSleep() {
  return PrepareDisplayToSleep(display_.get());
}

bool WaylandApplication::FinishSleep(bool readable) { return FinishDisplaySleep(display_.get(), readable); }

linux::SaverLoop::Ended WaylandApplication::RunUntil(const std::function<bool()>& done,
                                                     const std::function<void()>& update,
                                                     linux::Clock::time_point deadline) {
  return loop_.Run(*this, done, update, deadline);
}

int WaylandApplication::Run(const std::function<void()>& update) {
  if (loop_.Run(*this, [&] { return Quitting(); }, update) == linux::SaverLoop::Ended::ConnectionLost) {
    // The compositor went away (or broke the connection): nothing is left to draw on.
    TerminateWithError("lost the connection to the Wayland compositor: " + ConnectionError(display_.get()));
  }
  // Sends what was queued since the loop last flushed. After a lost connection this merely fails,
  // and the result is not needed.
  wl_display_flush(display_.get());
  return ExitStatus();
}

}  // namespace parqueta::wayland
