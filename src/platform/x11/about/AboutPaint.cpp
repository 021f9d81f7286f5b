/*
 * Paints the About box's labels, links and buttons straight into their windows, with core X calls
 * for lines and fills and Xft for text. Each Paint function first covers the old content, then
 * draws the text and decoration, and puts the focus mark on last. The helpers share one GC and set
 * its colour and line style before drawing, because each may find it as another left it. Buttons
 * are built from one-pixel rings, counted inwards from the edge.
 */
#include "AboutPaint.h"

namespace parqueta::x11 {

namespace {

const FcChar8* Utf8(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.data()); }
int Length(const std::string& text) { return static_cast<int>(text.size()); }

int TextWidth(const PaintTarget& target, const std::string& text) {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(target.display, target.font, Utf8(text), Length(text), &extents);
  // The advance, not the ink width: it is what centring and the underline go by.
  return extents.xOff;
}

void SolidLines(const PaintTarget& target, const UniqueXftColor& colour) {
  XSetForeground(target.display, target.gc, colour.Pixel());
  // Solid has to be set again each time, since FocusRectangle leaves the GC dashed. Width 0 is X's
  // thin line, one pixel wide.
  XSetLineAttributes(target.display, target.gc, 0, LineSolid, CapButt, JoinMiter);
}

// The dotted rectangle Windows draws round the focused control.
void FocusRectangle(const PaintTarget& target, int inset) {
  const int width = target.width - 2 * inset;
  const int height = target.height - 2 * inset;
  // Below this there is no rectangle to draw, and a negative size would turn into a huge one in
  // the unsigned casts.
  if (width < 2 || height < 2) return;
  XSetForeground(target.display, target.gc, target.palette.text.Pixel());
  XSetLineAttributes(target.display, target.gc, 0, LineOnOffDash, CapButt, JoinMiter);
  // One pixel on, one pixel off.
  const char dots[] = {1, 1};
  XSetDashes(target.display, target.gc, 0, dots, 2);
  // XDrawRectangle covers one pixel more than the size it is given, hence the - 1: in a control 75
  // wide with inset 4, width is 67 and the columns run from 4 to 70, leaving 4 free on each side.
  XDrawRectangle(target.display, target.window, target.gc, inset, inset, static_cast<unsigned>(width - 1),
                 static_cast<unsigned>(height - 1));
}

// Lit edges on the top and left, shaded ones on the bottom and right, in rings
// from the outside in.
void Bevel(const PaintTarget& target, int inset, const UniqueXftColor& lit, const UniqueXftColor& shaded) {
  const int right = target.width - 1 - inset;
  const int bottom = target.height - 1 - inset;
  SolidLines(target, lit);
  // The lit lines stop one pixel short, so the top right and bottom left corners belong to the
  // shaded edges.
  XDrawLine(target.display, target.window, target.gc, inset, inset, right - 1, inset);
  XDrawLine(target.display, target.window, target.gc, inset, inset, inset, bottom - 1);
  SolidLines(target, shaded);
  XDrawLine(target.display, target.window, target.gc, inset, bottom, right, bottom);
  XDrawLine(target.display, target.window, target.gc, right, inset, right, bottom);
}

// A plain rectangle one pixel wide, inset from the control's edge.
void Frame(const PaintTarget& target, int inset, const UniqueXftColor& colour) {
  SolidLines(target, colour);
  XDrawRectangle(target.display, target.window, target.gc, inset, inset,
                 static_cast<unsigned>(target.width - 1 - 2 * inset), static_cast<unsigned>(target.height - 1 - 2 * inset));
}

}  // namespace

void PaintLabel(const PaintTarget& target, const std::string& text) {
  XClearWindow(target.display, target.window);
  // Xft places text by its baseline; putting that one ascent down makes the font's top meet the
  // window's top.
  XftDrawStringUtf8(target.draw, target.palette.text.Get(), target.font, target.textLeft, target.font->ascent,
                    Utf8(text), Length(text));
}

void PaintLink(const PaintTarget& target, const std::string& text, bool focused) {
  XClearWindow(target.display, target.window);
  const int baseline = target.font->ascent;
  XftDrawStringUtf8(target.draw, target.palette.link.Get(), target.font, target.textLeft, baseline, Utf8(text),
                    Length(text));
  // Xft does not underline; the line sits just under the baseline, as GDI's
  // underline does at these sizes, and thickens with the font.
  const unsigned thickness = static_cast<unsigned>(target.font->ascent + target.font->descent) / 16u + 1u;
  // The division rounds down before the 1 is added: a font 13 pixels tall gets a line of 1, one of
  // 20 gets 2. The line starts at the text's pen position and runs for its advance.
  XftDrawRect(target.draw, target.palette.link.Get(), target.textLeft, baseline + target.line, static_cast<unsigned>(TextWidth(target, text)),
              thickness);
  if (focused) FocusRectangle(target, 0);
}

void PaintButton(const PaintTarget& target, const std::string& text, bool focused, bool pushed) {
  XSetForeground(target.display, target.gc, target.palette.face.Pixel());
  XFillRectangle(target.display, target.window, target.gc, 0, 0, static_cast<unsigned>(target.width),
                 static_cast<unsigned>(target.height));
  const int line = target.line;
  // The next free ring, counted from the outside. With line = 1, a focused button has its frame at
  // 0 and bevels at 1 and 2; with line = 2 they take 0-1, 2-3 and 4-5.
  int edge = 0;
  if (focused || pushed) {
    // The default button's frame: Enter presses the focused button.
    for (int ring = 0; ring < line; ++ring) Frame(target, edge++, target.palette.darkShadow);
  }
  int shift = 0;
  if (pushed) {
    for (int ring = 0; ring < line; ++ring) Frame(target, edge++, target.palette.shadow);
    // The caption moves right and down by one edge width, which makes the button look pressed.
    shift = line;
  } else {
    for (int ring = 0; ring < line; ++ring) Bevel(target, edge++, target.palette.highlight, target.palette.darkShadow);
    for (int ring = 0; ring < line; ++ring) Bevel(target, edge++, target.palette.face, target.palette.shadow);
  }
  const int textHeight = target.font->ascent + target.font->descent;
  // A caption 41 wide on a button 75 wide starts at 17, or at 18 when pushed with line = 1.
  const int x = (target.width - TextWidth(target, text)) / 2 + shift;
  const int y = (target.height - textHeight) / 2 + target.font->ascent + shift;
  XftDrawStringUtf8(target.draw, target.palette.text.Get(), target.font, x, y, Utf8(text), Length(text));
  // Frame and bevels take at most three times line, so the focus mark stays clear of them by one
  // more.
  if (focused) FocusRectangle(target, 4 * line);
}

}  // namespace parqueta::x11
