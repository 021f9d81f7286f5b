#pragma once

namespace parqueta {

// The statuses the saver ends with, the same on every platform, so scripts can
// tell a missing display from a failure.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,    // something failed while running; stderr or a message box says what
  kExitUsage = 2,      // the command line was wrong
  kExitNoDisplay = 3,  // there is no display to show the saver on (or its compositor does not answer)
  kExitCannotCover = 4,  // the display cannot put the saver over everything (a Wayland compositor with neither
                         // layer-shell nor xdg-shell)
  kExitNoIdleSource = 5,  // the idle watcher found no way to learn the user's idle time in this session
  kExitIdleTaken = 6,     // another idle watcher already starts savers here (a second parqueta --idle, or
                          // an XScreenSaver daemon)
};

}  // namespace parqueta
