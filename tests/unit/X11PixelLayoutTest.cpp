/*
 * Checks how a visual's depth, pixel size and channel masks become a PixelLayout, and how that
 * layout carries pixels from the picture's 0xRRGGBB form to the screen's and back. It covers exact
 * values, the loss allowed at 16 bits, and the reason given when a visual is refused.
 */
#include <gtest/gtest.h>

// After GoogleTest: X defines None as a macro.
#include <X11/X.h>

#include "platform/x11/X11PixelLayout.h"

namespace parqueta::x11 {
namespace {

// A refused layout is recorded as a failure with its reason, and an empty layout is returned so
// that the remaining cases still run.
PixelLayout LayoutOf(int depth, int bitsPerPixel, unsigned long red, unsigned long green, unsigned long blue) {
  std::string why;
  const auto layout = TrueColourLayout(TrueColor, depth, bitsPerPixel, red, green, blue, why);
  EXPECT_TRUE(layout) << why;
  return layout.value_or(PixelLayout{});
}

TEST(X11PixelLayout, CommonVisualsConvertBothWays) {
  struct Case {
    const char* name;
    PixelLayout layout;
    Pixel native;  // of the picture's pixel 0x00FF8000 (orange)
    bool direct;
  };
  // For orange in 565, red FF becomes 1F at bit 11 and green 80 becomes 20 at bit 5: F800 + 0400
  // is FC00. With 32-bit ARGB the alpha bits lie outside the three masks and stay zero.
  const Case cases[] = {
      {"24-bit RGB", LayoutOf(24, 32, 0xFF0000, 0xFF00, 0xFF), 0xFF8000, true},
      {"24-bit BGR", LayoutOf(24, 32, 0xFF, 0xFF00, 0xFF0000), 0x0080FF, false},
      {"32-bit ARGB", LayoutOf(32, 32, 0xFF0000, 0xFF00, 0xFF), 0xFF8000, true},
      {"16-bit 565", LayoutOf(16, 16, 0xF800, 0x07E0, 0x1F), 0xFC00, false},
      {"30-bit 10-10-10", LayoutOf(30, 32, 0x3FF00000, 0xFFC00, 0x3FF), 0x3FF80800, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout.Direct(), c.direct) << c.name;
    EXPECT_EQ(c.layout.FromPicture(0xFF8000), c.native) << c.name;
    EXPECT_EQ(c.layout.ToPicture(c.layout.FromPicture(0xFFFFFF)), 0xFFFFFFu) << c.name << ": white stays white";
    EXPECT_EQ(c.layout.ToPicture(c.layout.FromPicture(0)), 0u) << c.name << ": black stays black";
  }
}

TEST(X11PixelLayout, SixteenBitsKeepEachChannelToItsPrecision) {
  const PixelLayout layout = LayoutOf(16, 16, 0xF800, 0x07E0, 0x1F);
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    const Pixel back = layout.ToPicture(layout.FromPicture(MakePixel(v, v, v)));
    // Five bits give levels about 8.2 apart and six bits about 4.05, so the nearest level is at
    // most 4 or 2 away. Merely cutting the low bits would turn 7 into 0 and miss the bound.
    EXPECT_LE(std::abs(RedOf(back) - value), 4) << value;
    EXPECT_LE(std::abs(GreenOf(back) - value), 2) << value;
    EXPECT_LE(std::abs(BlueOf(back) - value), 4) << value;
  }
}

TEST(X11PixelLayout, VisualsItCannotPaintOnSayWhy) {
  struct Case {
    int visualClass, depth, bitsPerPixel;
    unsigned long red, green, blue;
    const char* reason;
  };
  // The 8-bit TrueColor row has sound masks, so the pixel size alone must refuse it. The mask rows
  // have red equal to green, red in two separate runs of bits, and no red at all.
  const Case cases[] = {
      {PseudoColor, 8, 8, 0, 0, 0, "palette"},
      {TrueColor, 8, 8, 0xE0, 0x1C, 0x03, "8 bits a pixel"},
      {TrueColor, 24, 32, 0xFF0000, 0xFF0000, 0xFF, "masks"},
      {TrueColor, 24, 32, 0xF0F000, 0xFF00, 0xFF, "masks"},
      {TrueColor, 24, 32, 0, 0xFF00, 0xFF, "masks"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(TrueColourLayout(c.visualClass, c.depth, c.bitsPerPixel, c.red, c.green, c.blue, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace parqueta::x11
