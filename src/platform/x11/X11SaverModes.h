#pragma once

#include <X11/Xlib.h>

#include "X11Application.h"

namespace parqueta::x11 {

// Where the saver draws when it does not take the whole screen.
enum class EmbeddedTarget {
  ForeignWindow,  // another program's window (a screen-saver daemon's), or the root window
  OwnWindow,      // an ordinary window of its own
};

// Drawing only: whoever owns the window owns the input, and ends the saver by a
// signal or by taking the window away. Gives the exit status.
int RunEmbedded(X11Application& application, EmbeddedTarget target, Window window);

}  // namespace parqueta::x11
