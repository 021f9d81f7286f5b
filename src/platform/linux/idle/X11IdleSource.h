#pragma once

#include "platform/linux/idle/IdleSourceChoice.h"

namespace parqueta::linux {

// The X server's own screen saver as the idle source (MIT-SCREEN-SAVER): its
// timeout is set to the idle time, its "saver" made an invisible input-only
// window so the server blanks nothing, and its notify event says when the user
// has been idle. So whatever keeps the server's screen saver away keeps ours
// away too: a client that suspends it (XScreenSaverSuspend), one that resets
// it, or its timeout turned off ("xset s off"); DPMS turned off counts as
// well. The SYNC extension's IDLETIME counter wakes the watcher when the idle
// time has passed with no notify, to give back the timeout of someone who set
// another one. An XScreenSaver daemon on the display refuses the watcher: it
// starts the savers there. The server's timeout is given back at the end.
IdleSourceAttempt ConnectX11ScreenSaver();

}  // namespace parqueta::linux
