#include "WaylandShmFormat.h"

#include <wayland-client-protocol.h>

#include <algorithm>

namespace parqueta::wayland {

namespace {

bool RedBlueSwapped(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

}  // namespace

bool ShmFormatReadable(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || RedBlueSwapped(format);
}

bool CopyShmImage(const ShmImage& image, Picture& picture) {
  if (!ShmFormatReadable(image.format)) return false;
  const int width = std::min(image.width, picture.Width());
  const int height = std::min(image.height, picture.Height());
  const bool swapped = RedBlueSwapped(image.format);
  for (int y = 0; y < height; ++y) {
    const int sourceRow = image.yInvert ? image.height - 1 - y : y;
    const std::uint8_t* source = image.pixels + static_cast<std::ptrdiff_t>(sourceRow) * image.stride;
    Pixel* target = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      // wl_shm formats are little-endian words: 0xAARRGGBB (or 0xAABBGGRR).
      const std::uint8_t* bytes = source + 4 * static_cast<std::ptrdiff_t>(x);
      std::uint32_t word = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16);
      if (swapped) word = (word & 0x00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
      target[x] = word & 0xFFFFFFu;
    }
  }
  picture.MarkChanged({0, 0, width, height});
  return true;
}

}  // namespace parqueta::wayland
