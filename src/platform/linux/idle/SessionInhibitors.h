#pragma once

#include <memory>
#include <string>

#include "platform/linux/idle/IdleSource.h"
#include "platform/linux/idle/SessionBus.h"

namespace parqueta::linux {

// The inhibitors the desktop's services on the session bus know of: GNOME's
// session manager (org.gnome.SessionManager), asked whether something
// inhibits the session going idle.
//
// org.freedesktop.ScreenSaver is not asked: its interface takes Inhibit and
// UnInhibit and tells whether the desktop's own saver is active, but offers
// no way to ask whether an inhibitor is held, and answering its calls would
// mean owning its name, which belongs to the desktop. Its inhibitors reach
// the watcher through the desktop that serves it: GNOME's proxy for it hands
// them to the session manager (asked here); elsewhere the watcher relies on
// the compositor's idle protocol, which honours the inhibitors the
// compositor is told of.
class SessionInhibitors final : public IdleInhibitors {
 public:
  explicit SessionInhibitors(SessionBusPtr bus) : bus_(std::move(bus)) {}
  std::string Describe() const override;
  bool Inhibited() override;

 private:
  SessionBusPtr bus_;
};

}  // namespace parqueta::linux
