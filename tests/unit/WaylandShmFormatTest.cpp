#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <cstdint>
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
