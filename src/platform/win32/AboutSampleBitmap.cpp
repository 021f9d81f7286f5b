/*
 * Loads the picture resource and returns it as a bitmap of the requested pixel size. A picture
 * already that size goes back as loaded; otherwise its pixels are read out as 32-bit rows, resized
 * in memory and copied into a new DIB section. The caller owns the result, which is empty when
 * loading, resizing or creating the new bitmap fails.
 */
#include "AboutSampleBitmap.h"

#include <algorithm>

#include "common/ImageResize.h"
#include "resources/ResourceIds.h"

namespace parqueta::win32 {

namespace {

// A 32-bit top-down DIB's header: its pixels are 0x00RRGGBB, the saver's own
// Pixel layout.
BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

Image ReadPixels(HBITMAP bitmap) {
  BITMAP shape{};
  if (GetObjectW(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth <= 0 || shape.bmHeight <= 0) return {};
  Image image{shape.bmWidth, shape.bmHeight, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  BITMAPINFO info = TopDown32(image.width, image.height);
  const WindowDc screen(nullptr);
  // The return value is the number of rows copied, so a partial read counts as a failure too.
  if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(image.height), image.pixels.data(), &info,
                DIB_RGB_COLORS) != image.height) {
    return {};
  }
  return image;
}

}  // namespace

UniqueGdiObject LoadSampleBitmap(HINSTANCE instance, int width, int height) {
  UniqueGdiObject design(
      LoadImageW(instance, MAKEINTRESOURCEW(PARQUETA_ABOUT_SAMPLE_ID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!design) return {};
  BITMAP shape{};
  GetObjectW(design.Get(), sizeof shape, &shape);
  if (shape.bmWidth == width && shape.bmHeight == height) return design;

  const Image scaled = ResizeImage(ReadPixels(static_cast<HBITMAP>(design.Get())), width, height);
  if (scaled.pixels.empty()) return {};
  BITMAPINFO info = TopDown32(scaled.width, scaled.height);
  void* bits = nullptr;
  UniqueGdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return {};
  // Rows of 32-bit pixels need no padding (3 pixels take 12 bytes, already a multiple of 4), so
  // one flat copy fills the bitmap.
  std::copy(scaled.pixels.begin(), scaled.pixels.end(), static_cast<Pixel*>(bits));
  return bitmap;
}

}  // namespace parqueta::win32
