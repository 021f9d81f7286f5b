#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>

#include "AboutPalette.h"

namespace parqueta::x11 {

// Where and with what one control is painted; its window is cleared to its
// background first.
struct PaintTarget {
  Display* display;
  Window window;
  GC gc;  // for lines; its colour and line style are set here as needed
  XftDraw* draw;
  XftFont* font;
  const AboutPalette& palette;
  int width;
  int height;
  int textLeft;  // where the text's pen starts, from the left edge
  int line;      // the width of the button's edges and the focus mark's inset unit
};

// A label: text at the top, from textLeft, in the text colour, as a Windows
// static draws it.
void PaintLabel(const PaintTarget& target, const std::string& text);

// A link: blue underlined text at the top left, and a dotted focus rectangle
// round the control while it has the focus.
void PaintLink(const PaintTarget& target, const std::string& text, bool focused);

// A push button with a 3D edge and a centred caption. Focused, it gets the
// default button's dark frame and a dotted focus rectangle inside; pushed, it
// is drawn sunk in. Its edges are line pixels wide.
void PaintButton(const PaintTarget& target, const std::string& text, bool focused, bool pushed);

}  // namespace parqueta::x11
