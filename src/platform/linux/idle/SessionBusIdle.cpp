// Placeholder until the session-bus sources are built: no bus is used.
#include "platform/linux/idle/SessionBusIdle.h"

namespace parqueta::linux {

std::unique_ptr<IdleSource> ConnectMutterIdleMonitor(std::string& why) {
  why = "this build has no session bus support";
  return nullptr;
}

std::unique_ptr<IdleInhibitors> ConnectSessionInhibitors(std::string& why) {
  why = "this build has no session bus support";
  return nullptr;
}

}  // namespace parqueta::linux
