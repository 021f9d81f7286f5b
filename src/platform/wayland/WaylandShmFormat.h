#pragma once

#include <cstdint>

#include "engine/Picture.h"

namespace parqueta::wayland {

// Pixels in a wl_shm buffer as the compositor filled them (a screen copy).
struct ShmImage {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;        // bytes from one row to the next
  std::uint32_t format = 0;  // a wl_shm format
  bool yInvert = false;  // the rows run from the bottom of the screen up
  // The wl_output transform the output's buffer has: the image is what the
  // user saw turned (or mirrored) by it.
  std::uint32_t transform = 0;
};

// The 32-bit formats compositors copy screens in: XRGB/ARGB8888 (the
// picture's own layout) and XBGR/ABGR8888 (red and blue swapped).
bool ShmFormatReadable(std::uint32_t format);

// Copies the image into the picture as the user saw it (turned back, top row
// first), alpha dropped; where the sizes differ only the overlap is copied.
// False for a format it cannot read.
bool CopyShmImage(const ShmImage& image, Picture& picture);

}  // namespace parqueta::wayland
