#pragma once

#include <X11/Xft/Xft.h>

#include <array>
#include <string>

#include "about/AboutFontList.h"
#include "about/LabelFit.h"
#include "platform/x11/X11Handles.h"

namespace parqueta {
class TFormSettings;
}

namespace parqueta::x11 {

// The About box's five fonts, opened through fontconfig at the form's pixel
// sizes from each font's list of faces: the first installed one wins, and
// fontconfig's own substitution fills in where none is.
class AboutFonts {
 public:
  // False when not even a substitute could be opened (no fonts installed).
  bool Open(Display* display, int screen, const TFormSettings& form);

  XftFont* Get(AboutFont font) const { return fonts_[Index(font)].Get(); }
  // The advance and the ink of UTF-8 text.
  TextExtent Measure(AboutFont font, const std::string& text) const;
  // Ascent plus descent, as a Windows font's tmHeight.
  int TextHeight(AboutFont font) const;

 private:
  static std::size_t Index(AboutFont font) { return static_cast<std::size_t>(font); }

  Display* display_ = nullptr;
  std::array<UniqueXftFont, std::size(kAboutFonts)> fonts_;
};

}  // namespace parqueta::x11
