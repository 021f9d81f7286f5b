/*
 * Each function opens a bus connection of its own, so messages the inhibitors drop are never ones
 * the idle monitor waits for; a failed open hands its reason on through why.
 */
#include "platform/linux/idle/SessionBusIdle.h"

#include "platform/linux/idle/MutterIdleMonitor.h"
#include "platform/linux/idle/SessionInhibitors.h"

namespace parqueta::linux {

std::unique_ptr<IdleSource> ConnectMutterIdleMonitor(std::string& why) {
  SessionBusPtr bus = OpenSessionBus(why);
  if (bus == nullptr) return nullptr;
  return MutterIdleMonitor::Connect(std::move(bus), why);
}

std::unique_ptr<IdleInhibitors> ConnectSessionInhibitors(std::string& why) {
  SessionBusPtr bus = OpenSessionBus(why);
  if (bus == nullptr) return nullptr;
  return std::make_unique<SessionInhibitors>(std::move(bus));
}

}  // namespace parqueta::linux
