#include "AboutFonts.h"

namespace parqueta::x11 {

bool AboutFonts::Open(Display* display, int screen) {
  display_ = display;
  for (AboutFont font :
       {AboutFont::Default, AboutFont::Heading, AboutFont::Credit, AboutFont::Contact, AboutFont::Link}) {
    const AboutFontDescription description = DescribeFont(font);
    // A pixel size, not a point size: the layout is in pixels whatever the
    // screen's resolution, as on Windows. Underlining is drawn by the link.
    XftFont* opened = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, description.face, XFT_PIXEL_SIZE,
                                  XftTypeDouble, static_cast<double>(description.pixelHeight), XFT_WEIGHT,
                                  XftTypeInteger, description.bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, nullptr);
    if (opened == nullptr) return false;
    fonts_[Index(font)] = UniqueXftFont(display, opened);
  }
  return true;
}

int AboutFonts::TextWidth(AboutFont font, const std::string& text) const {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, Get(font), reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &extents);
  return extents.xOff;
}

int AboutFonts::TextHeight(AboutFont font) const {
  const XftFont* opened = Get(font);
  return opened->ascent + opened->descent;
}

}  // namespace parqueta::x11
