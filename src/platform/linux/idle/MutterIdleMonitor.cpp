/*
 * Follows the user's idleness through GNOME's idle monitor on the session bus. Watch asks for a
 * signal after the idle time; once that fires, a second watch is added to catch the first input
 * afterwards. The bus callbacks just record what happened in the state and two flags, and
 * DispatchPending acts on the flags once the bus has been processed.
 */
#include "platform/linux/idle/MutterIdleMonitor.h"

namespace parqueta::linux {

namespace {

constexpr BusObject kIdleMonitor{"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                                 "org.gnome.Mutter.IdleMonitor"};

}  // namespace

std::unique_ptr<MutterIdleMonitor> MutterIdleMonitor::Connect(SessionBusPtr bus, std::string& why) {
  std::unique_ptr<MutterIdleMonitor> monitor(new MutterIdleMonitor(std::move(bus)));
  if (NameOwner(monitor->bus_.get(), kIdleMonitor.service).empty()) {
    why = "the session bus has no org.gnome.Mutter.IdleMonitor (not a GNOME session)";
    return nullptr;
  }
  // The name alone is not enough: the core monitor's object must answer.
  std::string callWhy;
  if (CallMethod(monitor->bus_.get(), kIdleMonitor, "GetIdletime", callWhy) == nullptr) {
    why = "org.gnome.Mutter.IdleMonitor does not answer: " + callWhy;
    return nullptr;
  }
  sd_bus_slot* slot = nullptr;
  // Matched by the well-known name, and set up before FollowOwner looks up the owner, so that a
  // change in between is not missed. The callback gets the heap object's address, which stays the
  // same when the unique_ptr is returned.
  if (sd_bus_add_match(monitor->bus_.get(), &slot,
                       "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                       "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                       "arg0='org.gnome.Mutter.IdleMonitor'",
                       &MutterIdleMonitor::OnOwnerChanged, monitor.get()) < 0) {
    why = "cannot follow org.gnome.Mutter.IdleMonitor on the session bus";
    return nullptr;
  }
  monitor->ownerChanged_.reset(slot);
  const Outcome followed = monitor->FollowOwner();
  if (!followed.Succeeded()) {
    why = followed.Error();
    return nullptr;
  }
  return monitor;
}

std::string MutterIdleMonitor::Describe() const {
  return "idle time from GNOME's idle monitor (org.gnome.Mutter.IdleMonitor on the session bus)";
}

// The signal is matched on the monitor's unique name, so that no other client
// of the bus can fire a watch; a new owner (Mutter started again) is followed.
Outcome MutterIdleMonitor::FollowOwner() {
  const std::string owner = NameOwner(bus_.get(), kIdleMonitor.service);
  if (owner.empty()) return Outcome::Fail("org.gnome.Mutter.IdleMonitor has left the session bus");
  // Watch comes through here each time; an unchanged owner keeps its match.
  if (owner == owner_ && watchFired_ != nullptr) return Outcome::Ok();
  sd_bus_slot* slot = nullptr;
  const int matched = sd_bus_match_signal(bus_.get(), &slot, owner.c_str(), kIdleMonitor.path,
                                          kIdleMonitor.interface, "WatchFired", &MutterIdleMonitor::OnWatchFired, this);
  if (matched < 0) return Outcome::Fail("cannot listen to WatchFired on the session bus");
  // Replaces the old match only once the new one exists, so a failure above leaves both the match
  // and owner_ as they were.
  watchFired_.reset(slot);
  owner_ = owner;
  return Outcome::Ok();
}

Outcome MutterIdleMonitor::Watch(std::chrono::milliseconds idleFor) {
  RemoveWatch(idleWatch_);
  RemoveWatch(activeWatch_);
  // A wish left over from the earlier watch would otherwise add a user-active watch before the new
  // idle time is reached.
  activeWatchWanted_ = false;
  state_ = IdleState::Unknown;
  idleFor_ = idleFor;
  const Outcome followed = FollowOwner();
  if (!followed.Succeeded()) return followed;
  std::string why;
  // The interval goes out in milliseconds as an unsigned 64-bit number ("t"), hence the cast: five
  // minutes is 300000.
  const BusMessagePtr reply = CallMethod(bus_.get(), kIdleMonitor, "AddIdleWatch", why, "t",
                                         static_cast<uint64_t>(idleFor.count()));
  if (reply == nullptr) return Outcome::Fail("GNOME's idle monitor refused a watch: " + why);
  if (sd_bus_message_read(reply.get(), "u", &idleWatch_) < 0) {
    return Outcome::Fail("GNOME's idle monitor answered AddIdleWatch with no watch id");
  }
  return Outcome::Ok();
}

int MutterIdleMonitor::OnWatchFired(sd_bus_message* message, void* self, sd_bus_error* /*error*/) {
  auto& monitor = *static_cast<MutterIdleMonitor*>(self);
  uint32_t id = 0;
  // Zero stands for "no watch" in both id fields, so a signal carrying it would match an unset one
  // and report a false state.
  if (sd_bus_message_read(message, "u", &id) < 0 || id == 0) return 0;
  if (id == monitor.idleWatch_) {
    monitor.state_ = IdleState::Idle;
    // The bus call for the second watch is left to DispatchPending. idleWatch_ keeps its id,
    // unlike the user-active watch below.
    monitor.activeWatchWanted_ = true;
  } else if (id == monitor.activeWatch_) {
    // A user-active watch fires once; Mutter forgets it.
    monitor.activeWatch_ = 0;
    monitor.state_ = IdleState::Active;
  }
  return 0;
}

int MutterIdleMonitor::OnOwnerChanged(sd_bus_message* message, void* self, sd_bus_error* /*error*/) {
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || newOwner == nullptr) return 0;
  // An empty new owner means the name has left the bus; DispatchPending then reports the
  // connection as broken.
  if (*newOwner == '\0') static_cast<MutterIdleMonitor*>(self)->monitorGone_ = true;
  return 0;
}

// The bus goes first, since its callbacks set the flags read here. The loop asks for the state
// only after this returns, so input noticed while adding the user-active watch turns Idle into
// Active before a saver is started.
bool MutterIdleMonitor::DispatchPending() {
  if (!ProcessBus(bus_.get()) || monitorGone_) return false;
  if (activeWatchWanted_) {
    activeWatchWanted_ = false;
    if (!AddUserActiveWatch().Succeeded()) return false;
  }
  return true;
}

Outcome MutterIdleMonitor::AddUserActiveWatch() {
  RemoveWatch(activeWatch_);
  std::string why;
  const BusMessagePtr reply = CallMethod(bus_.get(), kIdleMonitor, "AddUserActiveWatch", why);
  if (reply == nullptr || sd_bus_message_read(reply.get(), "u", &activeWatch_) < 0) {
    return Outcome::Fail("GNOME's idle monitor refused a user-active watch: " + why);
  }
  // Input that came between the idle signal and the new watch would fire
  // nothing: the idle time tells of it.
  const BusMessagePtr idletime = CallMethod(bus_.get(), kIdleMonitor, "GetIdletime", why);
  uint64_t idleMs = 0;
  if (idletime == nullptr || sd_bus_message_read(idletime.get(), "t", &idleMs) < 0) {
    return Outcome::Fail("GNOME's idle monitor does not tell its idle time: " + why);
  }
  // With a watch of 300000 ms, an idle time of 120 means input has just come, so the state is
  // Active and the new watch is not needed. 300450 means the user is still idle and the watch
  // stays.
  if (idleMs < static_cast<uint64_t>(idleFor_.count())) {
    RemoveWatch(activeWatch_);
    state_ = IdleState::Active;
  }
  return Outcome::Ok();
}

// Takes the field itself and zeroes it even when the call fails, so an id is given back at most
// once and later signals for it are ignored.
void MutterIdleMonitor::RemoveWatch(uint32_t& id) {
  if (id == 0) return;
  // A watch Mutter already dropped is no error worth telling.
  std::string why;
  (void)CallMethod(bus_.get(), kIdleMonitor, "RemoveWatch", why, "u", id);
  id = 0;
}

}  // namespace parqueta::linux
