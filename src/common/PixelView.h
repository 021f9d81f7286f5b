#pragma once

#include <cstddef>

#include "Image.h"
#include "engine/Colour.h"

namespace parqueta {

// A read-only rectangle of pixels that belong to someone else.
struct PixelView {
  const Pixel* topLeft = nullptr;
  std::ptrdiff_t stride = 0;  // in pixels, from one row to the next
  int width = 0;
  int height = 0;

  const Pixel* Row(int y) const { return topLeft + y * stride; }
};

inline PixelView ViewOf(const Image& image) {
  return {image.pixels.data(), image.width, image.width, image.height};
}

}  // namespace parqueta
