#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/linux/SaverLoop.h"

namespace parqueta::linux {

struct SessionBusCloser {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct BusSlotCloser {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct BusMessageCloser {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SessionBusPtr = std::unique_ptr<sd_bus, SessionBusCloser>;
using BusSlotPtr = std::unique_ptr<sd_bus_slot, BusSlotCloser>;
using BusMessagePtr = std::unique_ptr<sd_bus_message, BusMessageCloser>;

// A D-Bus error as sd-bus fills it in, freed with its owner.
class BusError {
 public:
  BusError() = default;
  ~BusError() { sd_bus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  sd_bus_error* Get() { return &error_; }
  // The error's own message, else the errno's text.
  std::string Say(int result) const;

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

// The user's session bus (DBUS_SESSION_BUS_ADDRESS, else XDG_RUNTIME_DIR's
// bus), connected and ready; null with the reason in why.
SessionBusPtr OpenSessionBus(std::string& why);

// The unique name of the connection that owns a well-known name; empty when
// none does (or the bus cannot say). Never starts a service.
std::string NameOwner(sd_bus* bus, const char* name);

// Where a method is: a service's name, its object and interface.
struct BusObject {
  const char* service;
  const char* path;
  const char* interface;
};

// A method call that waits at most kCallTimeout: a service that hangs must
// not stall the watcher for long. The reply, or null with the reason in why.
constexpr std::chrono::seconds kCallTimeout{3};
template <typename... Args>
BusMessagePtr CallMethod(sd_bus* bus, const BusObject& object, const char* method, std::string& why,
                         const char* types = nullptr, Args... args);

// What the loop needs before it sleeps on a bus connection: sd-bus's queues
// as the loop's readiness.
LoopConnection::Readiness BusReadiness(sd_bus* bus);
// Handles every message sd-bus has read or can read now; false once the
// connection broke.
bool ProcessBus(sd_bus* bus);

// ---- implementation of the template ----

BusMessagePtr FinishCall(sd_bus* bus, sd_bus_message* call, int appended, const char* method, std::string& why);

template <typename... Args>
BusMessagePtr CallMethod(sd_bus* bus, const BusObject& object, const char* method, std::string& why,
                         const char* types, Args... args) {
  sd_bus_message* raw = nullptr;
  const int made = sd_bus_message_new_method_call(bus, &raw, object.service, object.path, object.interface, method);
  BusMessagePtr call(raw);
  if (made < 0) return FinishCall(bus, nullptr, made, method, why);
  int appended = 0;
  if (types != nullptr) appended = sd_bus_message_append(call.get(), types, args...);
  return FinishCall(bus, call.get(), appended, method, why);
}

}  // namespace parqueta::linux
