#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wayland/WaylandShmFormat.h"

namespace parqueta::wayland {
namespace {

// A 2x2 screen copy, little-endian bytes as the compositor writes them, with a
// stride wider than the rows (padding that must not be read as pixels).
// Top row: red, green; bottom row: blue, white; the alpha bytes are junk.
std::vector<std::uint8_t> ScreenBytes(bool redBlueSwapped) {
  const auto pixel = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return redBlueSwapped ? std::vector<std::uint8_t>{r, g, b, 0x7F} : std::vector<std::uint8_t>{b, g, r, 0x7F};
  };
  std::vector<std::uint8_t> bytes;
  for (const auto& row : {std::vector{pixel(255, 0, 0), pixel(0, 255, 0)},
                          std::vector{pixel(0, 0, 255), pixel(255, 255, 255)}}) {
    for (const auto& p : row) bytes.insert(bytes.end(), p.begin(), p.end());
    bytes.insert(bytes.end(), 4, 0xEE);  // padding
  }
  return bytes;
}

TEST(WaylandShmFormat, ScreenCopiesOfEveryReadableFormatComeOutTheSame) {
  struct Case {
    std::uint32_t format;
    bool swapped;
    bool yInvert;
  };
  const Case cases[] = {
      {WL_SHM_FORMAT_XRGB8888, false, false}, {WL_SHM_FORMAT_ARGB8888, false, false},
      {WL_SHM_FORMAT_XBGR8888, true, false},  {WL_SHM_FORMAT_ABGR8888, true, false},
      {WL_SHM_FORMAT_XRGB8888, false, true},  {WL_SHM_FORMAT_XBGR8888, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = ScreenBytes(c.swapped);
    if (c.yInvert) {
      // Stored bottom row first.
      std::vector<std::uint8_t> flipped(bytes.begin() + 12, bytes.end());
      flipped.insert(flipped.end(), bytes.begin(), bytes.begin() + 12);
      bytes = flipped;
    }
    Picture picture(2, 2);
    ASSERT_TRUE(CopyShmImage({bytes.data(), 2, 2, 12, c.format, c.yInvert}, picture)) << c.format;
    EXPECT_EQ(picture.At(0, 0), 0xFF0000u) << c.format << " y-invert " << c.yInvert;
    EXPECT_EQ(picture.At(1, 0), 0x00FF00u) << c.format;
    EXPECT_EQ(picture.At(0, 1), 0x0000FFu) << c.format;
    EXPECT_EQ(picture.At(1, 1), 0xFFFFFFu) << c.format;
  }
}

// An output turned or mirrored: the compositor copies its buffer as the output
// scans it out, and the picture must be what the user saw. The user saw 3x2
// pixels, A B C over D E F; each row below is the copied buffer for one
// transform (rotations counter-clockwise, flips around the vertical axis first),
// and for a y-inverted copy its rows stored bottom first.
TEST(WaylandShmFormat, RotatedAndFlippedOutputsComeOutAsTheUserSawThem) {
  struct Case {
    std::uint32_t transform;
    bool yInvert;
    int width;
    std::string buffer;  // row after row, letters A to F
  };
  const Case cases[] = {
      {WL_OUTPUT_TRANSFORM_NORMAL, false, 3, "ABC"
                                             "DEF"},
      {WL_OUTPUT_TRANSFORM_90, false, 2, "CF"
                                         "BE"
                                         "AD"},
      {WL_OUTPUT_TRANSFORM_180, false, 3, "FED"
                                          "CBA"},
      {WL_OUTPUT_TRANSFORM_270, false, 2, "DA"
                                          "EB"
                                          "FC"},
      {WL_OUTPUT_TRANSFORM_FLIPPED, false, 3, "CBA"
                                              "FED"},
      {WL_OUTPUT_TRANSFORM_FLIPPED_90, false, 2, "AD"
                                                 "BE"
                                                 "CF"},
      {WL_OUTPUT_TRANSFORM_FLIPPED_180, false, 3, "DEF"
                                                  "ABC"},
      {WL_OUTPUT_TRANSFORM_FLIPPED_270, false, 2, "FC"
                                                  "EB"
                                                  "DA"},
      // y-inverted: the 90 buffer above, bottom row stored first.
      {WL_OUTPUT_TRANSFORM_90, true, 2, "AD"
                                        "BE"
                                        "CF"},
      {WL_OUTPUT_TRANSFORM_NORMAL, true, 3, "DEF"
                                            "ABC"},
  };
  const auto colour = [](char letter) { return static_cast<Pixel>(0x101010u * static_cast<unsigned>(letter - 'A' + 1)); };
  for (const Case& c : cases) {
    const int height = static_cast<int>(c.buffer.size()) / c.width;
    std::vector<std::uint8_t> bytes;
    for (const char letter : c.buffer) {
      const Pixel p = colour(letter);
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p >> 16), 0xFF});
    }
    Picture picture(3, 2);
    ASSERT_TRUE(CopyShmImage(
        {bytes.data(), c.width, height, 4 * c.width, WL_SHM_FORMAT_XRGB8888, c.yInvert, c.transform}, picture));
    std::string seen;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        char letter = '?';
        for (char l = 'A'; l <= 'F'; ++l) {
          if (picture.At(x, y) == colour(l)) letter = l;
        }
        seen += letter;
      }
    }
    EXPECT_EQ(seen, "ABCDEF") << "transform " << c.transform << (c.yInvert ? ", y-inverted" : "");
  }
}

TEST(WaylandShmFormat, OnlyTheOverlapIsCopiedAndUnknownFormatsAreRefused) {
  const std::vector<std::uint8_t> bytes = ScreenBytes(false);
  Picture wider(3, 1);
  wider.SetPenColour(0);
  ASSERT_TRUE(CopyShmImage({bytes.data(), 2, 2, 12, WL_SHM_FORMAT_XRGB8888, false}, wider));
  EXPECT_EQ(wider.At(0, 0), 0xFF0000u);
  EXPECT_EQ(wider.At(1, 0), 0x00FF00u);
  EXPECT_EQ(wider.At(2, 0), 0u);  // beyond the copy: still black

  Picture picture(2, 2);
  EXPECT_FALSE(ShmFormatReadable(WL_SHM_FORMAT_RGB565));
  EXPECT_FALSE(CopyShmImage({bytes.data(), 2, 2, 12, WL_SHM_FORMAT_RGB565, false}, picture));
  EXPECT_EQ(picture.At(0, 0), 0u);
}

}  // namespace
}  // namespace parqueta::wayland
