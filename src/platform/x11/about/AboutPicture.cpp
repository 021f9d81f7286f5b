/*
 * Turns the built-in sample BMP into a server-side pixmap that a window can use as its background.
 * The bytes are decoded, resized to the requested size, packed pixel by pixel into a client-side
 * XImage in the visual's own layout, and then sent to the server in one request. Any step that
 * fails before the pixmap is made returns an empty handle.
 */
#include "AboutPicture.h"

#include <cstdlib>
#include <cstring>

#include "AboutPixelFormat.h"
#include "AboutSample.h"
#include "common/BmpFile.h"
#include "common/ImageResize.h"

namespace parqueta::x11 {

UniquePixmap MakeAboutSamplePixmap(Display* display, int screen, int pictureWidth, int pictureHeight) {
  Visual* visual = DefaultVisual(display, screen);
  // Palette visuals would need a colour cube; no current X server defaults to
  // one, so the picture is simply left out there.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return {};
  const Result<Image> decoded = DecodeBmp(AboutSampleBmp());
  if (!decoded.Succeeded()) return {};
  const Image picture = ResizeImage(decoded.Value(), pictureWidth, pictureHeight);
  if (picture.pixels.empty()) return {};
  const auto width = static_cast<unsigned>(picture.width);
  const auto height = static_cast<unsigned>(picture.height);
  const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));

  // With no data and 0 bytes per line, Xlib works out the row length itself, padded to 32 bits: 5
  // pixels at 16 bits take 10 bytes, rounded up to 12.
  UniqueXImage image(XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0));
  if (!image) return {};
  // XDestroyImage frees the pixels with free(), so they come from malloc.
  const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * height;
  image->data = static_cast<char*>(std::malloc(size));
  if (image->data == nullptr) return {};
  std::memset(image->data, 0, size);

  const PixelFormat format(visual->red_mask, visual->green_mask, visual->blue_mask);
  for (int y = 0; y < picture.height; ++y) {
    const Pixel* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      // In a 5-6-5 visual pure red packs as 0xFF >> 3 = 0x1F, shifted left by 11 to 0xF800.
      XPutPixel(image.get(), x, y, format.Pack(RedOf(row[x]), GreenOf(row[x]), BlueOf(row[x])));
    }
  }

  const Window root = RootWindow(display, screen);
  UniquePixmap pixmap(display, XCreatePixmap(display, root, width, height, depth));
  const UniqueGc gc(display, XCreateGC(display, pixmap.Get(), 0, nullptr));
  XPutImage(display, pixmap.Get(), gc.Get(), image.get(), 0, 0, 0, 0, width, height);
  return pixmap;
}

}  // namespace parqueta::x11
