#pragma once

#include "platform/linux/idle/IdleSourceChoice.h"

namespace parqueta::linux {

// The compositor's idle protocol on the first seat: ext_idle_notifier_v1,
// else KDE's org_kde_kwin_idle (sway 1.7, KWin). Either way the compositor
// keeps idleness away while a client holds an idle inhibitor (a video
// player's zwp_idle_inhibitor_v1), so nothing more is asked here.
IdleSourceAttempt ConnectWaylandIdleNotifier();

}  // namespace parqueta::linux
