#pragma once

#include <X11/Xlib.h>

#include "XHandles.h"

namespace parqueta::x11 {

// The colours the About box draws with.
struct AboutPalette {
  UniqueXftColor cream;       // the panel, RGB(255, 251, 240) as on Windows
  UniqueXftColor text;        // labels and the button's caption
  UniqueXftColor link;        // the two links, pure blue
  UniqueXftColor face;        // the button's face
  UniqueXftColor highlight;   // the button's lit edges
  UniqueXftColor shadow;      // its inner shaded edges
  UniqueXftColor darkShadow;  // its outer shaded edges and the default frame

  // False when the colormap has no room for one of them.
  bool Allocate(Display* display, int screen);
};

}  // namespace parqueta::x11
