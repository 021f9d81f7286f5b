#pragma once

#include <memory>
#include <string>

#include "platform/linux/idle/IdleSource.h"

namespace parqueta::linux {

// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) on the session bus;
// null when the session has no bus or no such service, with the reason in
// why.
std::unique_ptr<IdleSource> ConnectMutterIdleMonitor(std::string& why);

// The inhibitors the session bus's desktop services know of (GNOME's session
// manager, a freedesktop screen-saver service), asked in turn; null when the
// session has no bus, with the reason in why.
std::unique_ptr<IdleInhibitors> ConnectSessionInhibitors(std::string& why);

}  // namespace parqueta::linux
