#pragma once

#include <X11/Xft/Xft.h>

#include <array>
#include <string>

#include "XHandles.h"
#include "about/FormSettings.h"

namespace parqueta::x11 {

// The About box's five fonts, opened through fontconfig at the pixel sizes the
// layout was designed for. Where a named face is missing, fontconfig's own
// substitution picks the nearest installed one.
class AboutFonts {
 public:
  // False when not even a substitute could be opened (no fonts installed).
  bool Open(Display* display, int screen);

  XftFont* Get(AboutFont font) const { return fonts_[Index(font)].Get(); }
  // The advance width of UTF-8 text, as GetTextExtentPoint32 measures it.
  int TextWidth(AboutFont font, const std::string& text) const;
  // Ascent plus descent, as a Windows font's tmHeight.
  int TextHeight(AboutFont font) const;

 private:
  static std::size_t Index(AboutFont font) { return static_cast<std::size_t>(font); }

  Display* display_ = nullptr;
  std::array<UniqueXftFont, 5> fonts_;
};

}  // namespace parqueta::x11
