#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/linux/idle/IdleSource.h"
#include "platform/linux/idle/SessionBus.h"

namespace parqueta::linux {

// GNOME's idle monitor on the session bus: Mutter counts the user's idle time
// and tells of it with WatchFired(id) for the watches a client added: an idle
// watch fires each time no input came for its time, a user-active watch once,
// at the next input. Mutter sends those signals to the watch's owner only.
class MutterIdleMonitor final : public IdleSource {
 public:
  static std::unique_ptr<MutterIdleMonitor> Connect(SessionBusPtr bus, std::string& why);

  int Fd() const override { return sd_bus_get_fd(bus_.get()); }
  bool DispatchPending() override;
  Readiness PrepareToSleep() override { return BusReadiness(bus_.get()); }
  // sd-bus reads in DispatchPending, which the loop calls next.
  bool FinishSleep(bool /*readable*/) override { return sd_bus_is_open(bus_.get()) > 0; }

  std::string Describe() const override;
  Outcome Watch(std::chrono::milliseconds idleFor) override;
  IdleState State() const override { return state_; }

 private:
  explicit MutterIdleMonitor(SessionBusPtr bus) : bus_(std::move(bus)) {}
  static int OnWatchFired(sd_bus_message* message, void* self, sd_bus_error* error);
  static int OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* error);
  Outcome FollowOwner();
  Outcome AddUserActiveWatch();
  void RemoveWatch(uint32_t& id);

  SessionBusPtr bus_;
  // The monitor's unique name: only its signals count.
  std::string owner_;
  BusSlotPtr watchFired_;
  BusSlotPtr ownerChanged_;
  // The monitor left the bus (Mutter ended): no watch of ours will fire.
  bool monitorGone_ = false;
  uint32_t idleWatch_ = 0;
  uint32_t activeWatch_ = 0;
  // The idle watch fired: the user-active watch is added once sd-bus has
  // finished dispatching (no call from inside its callback).
  bool activeWatchWanted_ = false;
  std::chrono::milliseconds idleFor_{0};
  IdleState state_ = IdleState::Unknown;
};

}  // namespace parqueta::linux
