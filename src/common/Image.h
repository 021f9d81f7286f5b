#pragma once

#include <cstddef>
#include <vector>

#include "engine/Colour.h"

namespace parqueta {

// The largest width or height the image files and the renderer deal with; it keeps
// every pixel count and byte count far inside 64 bits and a decoded image near 1 GiB.
constexpr int kMaxImageDimension = 16384;

// Pixels read from a file, rows top to bottom without gaps.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  const Pixel* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

}  // namespace parqueta
