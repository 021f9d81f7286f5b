#pragma once

#include <span>

namespace parqueta {

// The fonts of the About box; a backend makes each from its description.
enum class AboutFont { Default, Heading, Credit, Contact, Link };

inline constexpr AboutFont kAboutFonts[] = {AboutFont::Default, AboutFont::Heading, AboutFont::Credit,
                                            AboutFont::Contact, AboutFont::Link};

struct AboutFontDescription {
  // The face the box was designed with first, then the nearest stand-ins where
  // it is not installed, most alike first, ending in a generic family.
  std::span<const char* const> faces;
  int pixelHeight;  // character height at 96 dpi, without internal leading
  bool bold;
  bool underline;
};

AboutFontDescription DescribeFont(AboutFont font);

}  // namespace parqueta
