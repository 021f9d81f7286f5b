#pragma once

#include <cstdint>

namespace parqueta {

// A colour as the saver's code speaks of it: red in the low byte, green in the
// middle byte, blue in the third (the Windows COLORREF layout).
using TColor = std::uint32_t;

constexpr TColor RGBColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}

// A pixel as it sits in the picture's memory: 0x00RRGGBB, which is the byte order
// B, G, R, 0 of a 32-bit Windows DIB and of a 24-bit-depth X11 ZPixmap.
using Pixel = std::uint32_t;

constexpr Pixel PixelFromColour(TColor c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr TColor ColourFromPixel(Pixel p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

constexpr std::uint8_t RedOf(Pixel p) { return static_cast<std::uint8_t>(p >> 16); }
constexpr std::uint8_t GreenOf(Pixel p) { return static_cast<std::uint8_t>(p >> 8); }
constexpr std::uint8_t BlueOf(Pixel p) { return static_cast<std::uint8_t>(p); }

constexpr Pixel MakePixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return (Pixel{red} << 16) | (Pixel{green} << 8) | Pixel{blue};
}

}  // namespace parqueta
