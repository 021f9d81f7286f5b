/*
 * Allocates the About box's colours in the screen's default colormap from one table that pairs
 * each palette member with its RGB values.
 */
#include "AboutPalette.h"

namespace parqueta::x11 {

bool AboutPalette::Allocate(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  const Colormap colormap = DefaultColormap(display, screen);
  struct Entry {
    // A reference, so allocating through the const table fills the palette's own member.
    UniqueXftColor& colour;
    unsigned red, green, blue;
  };
  // The button's greys are the Windows system colours for 3D controls.
  const Entry entries[] = {
      {cream, 255, 251, 240},     {text, 0, 0, 0},          {link, 0, 0, 255},
      {face, 240, 240, 240},      {highlight, 255, 255, 255}, {shadow, 160, 160, 160},
      {darkShadow, 105, 105, 105},
  };
  for (const Entry& entry : entries) {
    // The first refusal ends the loop, leaving later colours unallocated.
    if (!entry.colour.Allocate(display, visual, colormap, entry.red, entry.green, entry.blue)) return false;
  }
  return true;
}

}  // namespace parqueta::x11
