#include "AboutFonts.h"

#include "about/FormSettings.h"

namespace parqueta::x11 {

namespace {

// A pixel size, not a point size: the form has already scaled the layout to
// the display's resolution, as on Windows. Underlining is drawn by the link.
XftFont* OpenFont(Display* display, int screen, const AboutFontDescription& description, int pixelHeight) {
  const UniqueFcPattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  for (const char* face : description.faces) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
  }
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, static_cast<double>(pixelHeight));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, description.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcResult result = FcResultNoMatch;
  UniqueFcPattern match(XftFontMatch(display, screen, pattern.get(), &result));
  if (!match) return nullptr;
  // On success the font owns the matched pattern.
  XftFont* font = XftFontOpenPattern(display, match.get());
  if (font != nullptr) match.release();
  return font;
}

}  // namespace

bool AboutFonts::Open(Display* display, int screen, const TFormSettings& form) {
  display_ = display;
  for (AboutFont font : kAboutFonts) {
    XftFont* opened = OpenFont(display, screen, DescribeFont(font), form.FontPixelHeight(font));
    if (opened == nullptr) return false;
    fonts_[Index(font)] = UniqueXftFont(display, opened);
  }
  return true;
}

TextExtent AboutFonts::Measure(AboutFont font, const std::string& text) const {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, Get(font), reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &extents);
  // x is how far the ink starts left of the pen, width how wide the ink is.
  return {extents.xOff, -extents.x, static_cast<int>(extents.width) - extents.x};
}

int AboutFonts::TextHeight(AboutFont font) const {
  const XftFont* opened = Get(font);
  return opened->ascent + opened->descent;
}

}  // namespace parqueta::x11
