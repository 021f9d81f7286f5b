/*
 * Allocates the About box's colours for the screen's default visual and colormap, through a table
 * that ties each palette member to its constant.
 */
#include "AboutPalette.h"

#include "about/AboutColours.h"

namespace parqueta::x11 {

bool AboutPalette::Allocate(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  const Colormap colormap = DefaultColormap(display, screen);
  struct Entry {
    // A reference, so the loop below fills the palette's own members.
    UniqueXftColor& colour;
    TColor value;
  };
  const Entry entries[] = {
      {cream, about::kCream},           {text, about::kText},
      {link, about::kLinkBlue},         {face, about::kButtonFace},
      {highlight, about::kButtonHighlight}, {shadow, about::kButtonShadow},
      {darkShadow, about::kButtonDarkShadow},
  };
  for (const Entry& entry : entries) {
    const Pixel rgb = PixelFromColour(entry.value);
    // Stops at the first colour refused; those allocated before it stay in their members.
    if (!entry.colour.Allocate(display, visual, colormap, RedOf(rgb), GreenOf(rgb), BlueOf(rgb))) return false;
  }
  return true;
}

}  // namespace parqueta::x11
