#pragma once

// Builds BMP files field by field, including variants the writer never makes, for
// the reader's tests and the fuzzer's seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Colour.h"

namespace parqueta::test {

struct BmpLayout {
  int width = 3;
  int height = 2;
  bool topDown = false;
  int bitsPerPixel = 24;  // 24 or 32
  std::uint32_t headerSize = 40;
  std::uint32_t gap = 0;  // bytes between the headers and the pixels, as a colour table takes
};

// A different colour for every pixel of a small picture; y counts from the top.
inline Pixel TestPixel(int x, int y) {
  return MakePixel(static_cast<std::uint8_t>(40 * x + 7), static_cast<std::uint8_t>(90 * y + 3),
                   static_cast<std::uint8_t>(x * 16 + y + 200));
}

inline void PatchU16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
  file[at] = static_cast<std::uint8_t>(value);
  file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PatchU32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offsets of the fields tests like to damage.
constexpr std::size_t kPixelOffsetField = 10;
constexpr std::size_t kHeaderSizeField = 14;
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::size_t kPlanesField = 26;
constexpr std::size_t kBitsField = 28;
constexpr std::size_t kCompressionField = 30;

// TestPixel at every pixel; the spare byte of a 32-bit pixel and the row padding
// hold junk, which a reader must ignore.
inline std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout) {
  const std::size_t bytesPerPixel = static_cast<std::size_t>(layout.bitsPerPixel) / 8;
  const std::size_t rowBytes = (bytesPerPixel * static_cast<std::size_t>(layout.width) + 3) / 4 * 4;
  const std::size_t pixelOffset = 14 + layout.headerSize + layout.gap;
  std::vector<std::uint8_t> file(pixelOffset + rowBytes * static_cast<std::size_t>(layout.height),
                                 0xEE);
  file[0] = 'B';
  file[1] = 'M';
  PatchU32(file, 2, static_cast<std::uint32_t>(file.size()));
  PatchU32(file, 6, 0);
  PatchU32(file, kPixelOffsetField, static_cast<std::uint32_t>(pixelOffset));
  std::fill(file.begin() + 14, file.begin() + 14 + layout.headerSize, 0);
  PatchU32(file, kHeaderSizeField, layout.headerSize);
  PatchU32(file, kWidthField, static_cast<std::uint32_t>(layout.width));
  PatchU32(file, kHeightField,
           static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
  PatchU16(file, kPlanesField, 1);
  PatchU16(file, kBitsField, static_cast<std::uint16_t>(layout.bitsPerPixel));
  for (int y = 0; y < layout.height; ++y) {
    const int storedRow = layout.topDown ? y : layout.height - 1 - y;
    std::uint8_t* out = file.data() + pixelOffset + static_cast<std::size_t>(storedRow) * rowBytes;
    for (int x = 0; x < layout.width; ++x, out += bytesPerPixel) {
      const Pixel pixel = TestPixel(x, y);
      out[0] = BlueOf(pixel);
      out[1] = GreenOf(pixel);
      out[2] = RedOf(pixel);
      if (bytesPerPixel == 4) out[3] = 0xA5;
    }
  }
  return file;
}

}  // namespace parqueta::test
