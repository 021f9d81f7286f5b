/*
 * Checks two conversions for the About window under X11: UTF-8 text to Latin-1, and 8-bit colour
 * channels to a pixel value laid out by a visual's three masks. Both are plain calculations, so no
 * display is opened.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/x11/about/AboutPixelFormat.h"
#include "platform/x11/about/AboutText.h"

namespace parqueta::x11 {
namespace {

TEST(X11AboutHelpers, WindowNamesAreLatin1WhereTheTextAllows) {
  struct Case {
    std::string utf8;
    std::optional<std::string> latin1;
  };
  // Characters 80 to FF take two bytes in UTF-8, led by C2 or C3: C3 A9 is (3 << 6) | 29 hex,
  // which is E9. The result is none, not a partly converted string, as soon as one sequence does
  // not fit; empty text converts to an empty string.
  const Case cases[] = {
      {"", std::string()},
      {"Parqueta Screensaver", std::string("Parqueta Screensaver")},
      {"Copyright \xC2\xA9 2026", std::string("Copyright \xA9 2026")},
      {"\xC2\x80 \xC3\xA9 \xC3\xBF", std::string("\x80 \xE9 \xFF")},
      {"euro \xE2\x82\xAC", std::nullopt},        // beyond Latin-1
      {"cut \xC3", std::nullopt},                  // a sequence cut short
      {"bad \xC3" "A", std::nullopt},              // not a continuation byte
      {"stray \xA9", std::nullopt},                // a continuation byte alone
      {"overlong \xC1\x81", std::nullopt},         // "A" spelt in two bytes
  };
  for (const Case& c : cases) EXPECT_EQ(Latin1FromUtf8(c.utf8), c.latin1) << c.utf8;
}

TEST(X11AboutHelpers, PixelsArePackedForTheVisualsMasks) {
  struct Case {
    const char* name;
    unsigned long red, green, blue;
    std::uint8_t r, g, b;
    unsigned long pixel;
  };
  // In 5-6-5, red 80 hex keeps 10 hex, green 40 keeps 10 and blue 20 keeps 4: 8000 + 0200 + 0004
  // is 8204. Widened to ten bits, 80 hex repeats its top two bits at the end and gives 202.
  const Case cases[] = {
      {"24-bit RGB", 0xFF0000, 0x00FF00, 0x0000FF, 0x12, 0x34, 0x56, 0x123456},
      {"24-bit BGR", 0x0000FF, 0x00FF00, 0xFF0000, 0x12, 0x34, 0x56, 0x563412},
      {"16-bit 5-6-5 white", 0xF800, 0x07E0, 0x001F, 0xFF, 0xFF, 0xFF, 0xFFFF},
      {"16-bit 5-6-5 keeps the top bits", 0xF800, 0x07E0, 0x001F, 0x80, 0x40, 0x20, 0x8204},
      {"30-bit 10-10-10 widens with the top bits", 0x3FF00000, 0x000FFC00, 0x000003FF, 0xFF, 0x00, 0x80,
       0x3FF00202},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelFormat(c.red, c.green, c.blue).Pack(c.r, c.g, c.b), c.pixel) << c.name;
  }
}

}  // namespace
}  // namespace parqueta::x11
