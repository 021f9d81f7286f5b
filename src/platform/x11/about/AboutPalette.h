#pragma once

#include <X11/Xlib.h>

#include "platform/x11/X11Handles.h"

namespace parqueta::x11 {

// The About box's colours (about/AboutColours.h) allocated on the display.
struct AboutPalette {
  UniqueXftColor cream;
  UniqueXftColor text;
  UniqueXftColor link;
  UniqueXftColor face;
  UniqueXftColor highlight;
  UniqueXftColor shadow;
  UniqueXftColor darkShadow;

  // False when the colormap has no room for one of them.
  bool Allocate(Display* display, int screen);
};

}  // namespace parqueta::x11
