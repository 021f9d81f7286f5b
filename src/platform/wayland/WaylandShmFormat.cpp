#include "WaylandShmFormat.h"

#include <wayland-client-protocol.h>

#include <algorithm>

#include "WaylandOutputTransform.h"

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
  const SurfaceSize shown = TransformedSize({image.width, image.height}, image.transform);
  const int width = std::min(shown.width, picture.Width());
  const int height = std::min(shown.height, picture.Height());
  const bool swapped = RedBlueSwapped(image.format);
  // The image pixel of the user's (x, y); along a row of the view the steps
  // through the image are all the same, so only each row's first is worked out.
  const auto source = [&](int x, int y) {
    auto [sourceX, sourceY] = BufferPixelOf(x, y, shown, image.transform);
    if (image.yInvert) sourceY = image.height - 1 - sourceY;
    return static_cast<std::ptrdiff_t>(sourceY) * image.stride + 4 * static_cast<std::ptrdiff_t>(sourceX);
  };
  const std::ptrdiff_t step = shown.width > 1 ? source(1, 0) - source(0, 0) : 4;
  for (int y = 0; y < height; ++y) {
    Pixel* target = picture.Row(y);
    const std::uint8_t* bytes = image.pixels + source(0, y);
    for (int x = 0; x < width; ++x, bytes += step) {
      // wl_shm formats are little-endian words: 0xAARRGGBB (or 0xAABBGGRR).
      std::uint32_t word = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16);
      if (swapped) word = (word & 0x00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
      target[x] = word & 0xFFFFFFu;
    }
  }
  picture.MarkChanged({0, 0, width, height});
  return true;
}

}  // namespace parqueta::wayland
