/*
 * Learns of the user's idleness from the Wayland compositor, by whichever of two protocols it
 * offers. ConnectWaylandIdleNotifier builds the notifier and runs Connect, where the registry's
 * globals are bound during one bounded round trip; Watch then asks for a notification on the bound
 * seat. The compositor's events arrive through DispatchPending and move state_, which State
 * reports. Connect must have succeeded before Watch or the loop's calls, since they use the
 * display and the objects it bound.
 */
#include "WaylandIdleSource.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "platform/wayland/WaylandDispatch.h"
#include "platform/wayland/WaylandDisplayLoop.h"
#include "platform/wayland/WaylandHandles.h"

namespace parqueta::linux {

namespace {

// How long the compositor may take to list its globals.
constexpr auto kAnswerWait = std::chrono::seconds(5);

class WaylandIdleNotifier final : public IdleSource {
 public:
  explicit WaylandIdleNotifier(std::string displayName) : displayName_(std::move(displayName)) {}
  ~WaylandIdleNotifier() override {
    // The notification goes before the notifier it came from, and all of them before display_, a
    // member that is closed only after this body. The null tests matter because Connect may have
    // stopped half way.
    DropWatch();
    if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
  }
  // The listeners hold this object's address as their data, so it must stay where it is.
  WaylandIdleNotifier(const WaylandIdleNotifier&) = delete;
  WaylandIdleNotifier& operator=(const WaylandIdleNotifier&) = delete;

  // Connects and lists the globals; the reason when the compositor cannot be used.
  IdleSourceAttempt Connect() {
    IdleSourceAttempt attempt;
    display_.reset(wl_display_connect(nullptr));
    if (!display_) {
      attempt.why = "cannot connect to the compositor " + displayName_;
      return attempt;
    }
    registry_ = wl_display_get_registry(display_.get());
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // Global runs inside this wait: once the round trip is done, the globals the compositor listed
    // have been seen, and a pointer still null means it has no such object.
    const auto answered =
        wayland::RoundTripUntil(display_.get(), -1, std::chrono::steady_clock::now() + kAnswerWait);
    if (answered != wayland::WaitEnd::Done) {
      attempt.why = "the compositor " + displayName_ + " does not answer";
      return attempt;
    }
    // The compositor answered, so a failure from here on is a missing feature, not a failed
    // connection.
    attempt.kind = IdleSourceAttempt::Kind::NoIdleTime;
    if (notifier_ == nullptr && kdeIdle_ == nullptr) {
      attempt.why = "the compositor " + displayName_ + " offers neither ext_idle_notifier_v1 nor org_kde_kwin_idle";
      return attempt;
    }
    if (seat_ == nullptr) {
      attempt.why = "the compositor " + displayName_ + " has no seat";
      return attempt;
    }
    attempt.kind = IdleSourceAttempt::Kind::Connected;
    return attempt;
  }

  std::string Describe() const override {
    return std::string(notifier_ != nullptr ? "ext_idle_notifier_v1" : "org_kde_kwin_idle") +
           " on the Wayland compositor " + displayName_;
  }

  Outcome Watch(std::chrono::milliseconds idleFor) override {
    // Events still queued for a destroyed notification are discarded by libwayland, so the old
    // watch cannot change state_ after the reset below.
    DropWatch();
    state_ = IdleState::Unknown;
    // Both protocols take milliseconds: five minutes go out as 300000.
    const auto timeout = static_cast<std::uint32_t>(idleFor.count());
    // ext_idle_notifier_v1 wins when both were bound; KDE's protocol is used only in its absence.
    if (notifier_ != nullptr) {
      notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, timeout, seat_);
      ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
    } else {
      kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, timeout);
      org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeTimeoutListener, this);
    }
    // Ok says that the request was made, not that the compositor has handled it; nothing here
    // waits for an answer.
    return Outcome::Ok();
  }
  IdleState State() const override { return state_; }

  int Fd() const override { return wl_display_get_fd(display_.get()); }
  bool DispatchPending() override { return wl_display_dispatch_pending(display_.get()) >= 0; }
  Readiness PrepareToSleep() override { return wayland::PrepareDisplayToSleep(display_.get()); }
  bool FinishSleep(bool readable) override { return wayland::FinishDisplaySleep(display_.get(), readable); }

 private:
  void DropWatch() {
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    if (kdeTimeout_ != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    notification_ = nullptr;
    kdeTimeout_ = nullptr;
  }

  void Idled() { state_ = IdleState::Idle; }
  // Only an idle user can resume: Unknown stays Unknown until the first idled event. After that
  // the state goes from Idle to Active and back for as long as the watch stands.
  void Resumed() {
    if (state_ == IdleState::Idle) state_ = IdleState::Active;
  }

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t) {
    auto* self = static_cast<WaylandIdleNotifier*>(data);
    // The null tests keep the first object of each kind, so a second seat is ignored and no bound
    // pointer is overwritten. Version 1 is bound whatever the compositor offers, which holds its
    // events to those of that version.
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && self->notifier_ == nullptr) {
      self->notifier_ = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && self->kdeIdle_ == nullptr) {
      self->kdeIdle_ =
          static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
  }
  // Does nothing, but must be there: libwayland aborts when an event comes for a null listener
  // entry.
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};
  // The events of both protocols carry nothing but the notification object, so one template serves
  // either type.
  template <typename Notification>
  static void OnIdled(void* data, Notification*) {
    static_cast<WaylandIdleNotifier*>(data)->Idled();
  }
  template <typename Notification>
  static void OnResumed(void* data, Notification*) {
    static_cast<WaylandIdleNotifier*>(data)->Resumed();
  }
  // The entries stand in the protocol's event order, idle first. Both have the same type, so
  // swapping them would still compile and turn the state round.
  static constexpr ext_idle_notification_v1_listener kNotificationListener = {OnIdled<ext_idle_notification_v1>,
                                                                              OnResumed<ext_idle_notification_v1>};
  static constexpr org_kde_kwin_idle_timeout_listener kKdeTimeoutListener = {OnIdled<org_kde_kwin_idle_timeout>,
                                                                             OnResumed<org_kde_kwin_idle_timeout>};

  std::string displayName_;
  wayland::UniqueDisplay display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
  IdleState state_ = IdleState::Unknown;
};

}  // namespace

IdleSourceAttempt ConnectWaylandIdleNotifier() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // This name serves the messages only: Connect passes null and lets libwayland choose the
  // display.
  auto notifier = std::make_unique<WaylandIdleNotifier>(name != nullptr && *name != '\0' ? name : "wayland-0");
  IdleSourceAttempt attempt = notifier->Connect();
  // On failure source stays unset, and the notifier is destroyed on return with whatever it had
  // bound.
  if (attempt.kind == IdleSourceAttempt::Kind::Connected) attempt.source = std::move(notifier);
  return attempt;
}

}  // namespace parqueta::linux
