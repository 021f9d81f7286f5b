#include "platform/linux/idle/SessionInhibitors.h"

namespace parqueta::linux {

namespace {

constexpr BusObject kGnomeSessionManager{"org.gnome.SessionManager", "/org/gnome/SessionManager",
                                         "org.gnome.SessionManager"};
// GsmInhibitorFlag: "inhibit the session being marked as idle".
constexpr uint32_t kInhibitIdle = 8;

}  // namespace

std::string SessionInhibitors::Describe() const {
  return "idle inhibitors from GNOME's session manager (org.gnome.SessionManager on the session bus, where it runs)";
}

bool SessionInhibitors::Inhibited() {
  bool inhibited = false;
  // Asked only where the name has an owner: a call to an absent name could
  // have the bus start a service.
  if (!NameOwner(bus_.get(), kGnomeSessionManager.service).empty()) {
    std::string why;
    const BusMessagePtr reply = CallMethod(bus_.get(), kGnomeSessionManager, "IsInhibited", why, "u", kInhibitIdle);
    int answer = 0;
    if (reply != nullptr && sd_bus_message_read(reply.get(), "b", &answer) >= 0) inhibited = answer != 0;
  }
  // Nothing else is read on this connection, but the bus may still send to
  // it (NameAcquired, say): whatever came is dropped, so nothing piles up.
  while (sd_bus_process(bus_.get(), nullptr) > 0) {
  }
  return inhibited;
}

}  // namespace parqueta::linux
