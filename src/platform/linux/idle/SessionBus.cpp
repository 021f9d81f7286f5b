#include "platform/linux/idle/SessionBus.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace parqueta::linux {

std::string BusError::Say(int result) const {
  if (sd_bus_error_is_set(&error_) && error_.message != nullptr) return error_.message;
  if (sd_bus_error_is_set(&error_)) return error_.name;
  return std::strerror(result < 0 ? -result : result);
}

SessionBusPtr OpenSessionBus(std::string& why) {
  sd_bus* raw = nullptr;
  const int opened = sd_bus_open_user(&raw);
  SessionBusPtr bus(raw);
  if (opened == -ENOMEDIUM) {
    why = "no session bus: neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set";
    return nullptr;
  }
  if (opened < 0) {
    why = std::string("no session bus: ") + std::strerror(-opened);
    return nullptr;
  }
  // sd-bus connects as it goes: the first call shows whether the bus answers.
  BusError error;
  sd_bus_message* reply = nullptr;
  const int called = sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "GetId", error.Get(), &reply, nullptr);
  sd_bus_message_unref(reply);
  if (called < 0) {
    why = "no session bus: " + error.Say(called);
    return nullptr;
  }
  return bus;
}

std::string NameOwner(sd_bus* bus, const char* name) {
  std::string why;
  const BusMessagePtr reply = CallMethod(bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"},
                                         "GetNameOwner", why, "s", name);
  const char* owner = nullptr;
  if (reply == nullptr || sd_bus_message_read(reply.get(), "s", &owner) < 0 || owner == nullptr) return {};
  return owner;
}

BusMessagePtr FinishCall(sd_bus* bus, sd_bus_message* call, int appended, const char* method, std::string& why) {
  if (call == nullptr || appended < 0) {
    why = std::string(method) + ": " + std::strerror(-appended);
    return nullptr;
  }
  BusError error;
  sd_bus_message* reply = nullptr;
  const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(kCallTimeout).count();
  const int called = sd_bus_call(bus, call, static_cast<uint64_t>(timeout), error.Get(), &reply);
  if (called < 0) {
    why = std::string(method) + ": " + error.Say(called);
    return nullptr;
  }
  return BusMessagePtr(reply);
}

LoopConnection::Readiness BusReadiness(sd_bus* bus) {
  if (sd_bus_is_open(bus) <= 0) return LoopConnection::Readiness::Broken;
  const int events = sd_bus_get_events(bus);
  uint64_t dueAt = 0;
  if (events < 0 || sd_bus_get_timeout(bus, &dueAt) < 0) return LoopConnection::Readiness::Broken;
  // sd-bus says "at once" (0) when messages it read are waiting in its queue:
  // they are dispatched before the loop sleeps. A later time is only a method
  // call's timeout, which this code never leaves pending (its calls wait for
  // their reply), and the loop wakes every few seconds whatever it is told.
  if (dueAt != UINT64_MAX) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    if (dueAt <= nowUs) return LoopConnection::Readiness::EventsWaiting;
  }
  return (events & POLLOUT) != 0 ? LoopConnection::Readiness::SleepUnsent : LoopConnection::Readiness::Sleep;
}

bool ProcessBus(sd_bus* bus) {
  for (;;) {
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return false;
    if (processed == 0) return sd_bus_is_open(bus) > 0;
  }
}

}  // namespace parqueta::linux
