/*
 * Keeps a picture in client memory and moves its pixels to and from X drawables, through shared
 * memory where the server can attach to it and over the connection otherwise. When the display's
 * pixel layout matches the picture's, both use the same memory and drawing needs no conversion.
 * Otherwise the picture has its own pixels, and they are converted into the X image just before
 * they are sent. Reading back from a drawable fills the picture, never the X image alone.
 */
#include "X11ImageBuffer.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "X11ErrorTrap.h"

namespace parqueta::x11 {

namespace {

std::size_t ImageBytes(const XImage& image) {
  return static_cast<std::size_t>(image.bytes_per_line) * static_cast<std::size_t>(image.height);
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

// On an early return the half-made buffer goes out of scope, and its destructor frees whatever
// image it had by then.
Result<std::unique_ptr<XImageBuffer>> XImageBuffer::Create(Display* display, Visual* visual, int depth, int width,
                                                           int height) {
  using Made = Result<std::unique_ptr<XImageBuffer>>;
  std::unique_ptr<XImageBuffer> buffer(new XImageBuffer(display));
  if (!buffer->MakeSharedImage(visual, depth, width, height) && !buffer->MakePlainImage(visual, depth, width, height)) {
    return Made::Fail("there is no memory for a " + SizeText(width, height) + " picture");
  }
  std::string why;
  const auto layout = TrueColourLayout(visual->c_class, depth, buffer->image_->bits_per_pixel, visual->red_mask,
                                       visual->green_mask, visual->blue_mask, why);
  if (!layout) return Made::Fail("cannot paint on this display: " + why);
  buffer->layout_ = *layout;
  // The server and we agree on byte order for 0x00RRGGBB only when both are
  // little-endian; anything else goes through the conversion.
  buffer->direct_ = layout->Direct() && buffer->image_->byte_order == LSBFirst;
  try {
    // The picture draws straight into the image's memory, so its row step must be the image's,
    // counted in pixels: 7680 bytes a line give 1920.
    if (buffer->direct_) {
      buffer->picture_ = std::make_unique<Picture>(width, height, reinterpret_cast<Pixel*>(buffer->image_->data),
                                                   buffer->image_->bytes_per_line / 4);
    } else {
      buffer->picture_ = std::make_unique<Picture>(width, height);
    }
  } catch (const std::bad_alloc&) {
    return Made::Fail("there is no memory for a " + SizeText(width, height) + " picture");
  }
  return Made::Ok(std::move(buffer));
}

bool XImageBuffer::MakeSharedImage(Visual* visual, int depth, int width, int height) {
  if (!XShmQueryExtension(display_)) return false;
  // The image comes before its memory, because the segment's size depends on the line length Xlib
  // chooses.
  XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  bool attached = false;
  segment_.shmid = shmget(IPC_PRIVATE, ImageBytes(*image), IPC_CREAT | 0600);
  if (segment_.shmid >= 0) {
    void* memory = shmat(segment_.shmid, nullptr, 0);
    if (memory != reinterpret_cast<void*>(-1)) {
      segment_.shmaddr = image->data = static_cast<char*>(memory);
      segment_.readOnly = False;
      // A server on another machine cannot attach: that shows as an error here.
      XErrorTrap trap(display_);
      XShmAttach(display_, &segment_);
      // XShmAttach only queues a request; the sync inside Caught makes the server attach, or
      // refuse, before the segment is marked for removal below.
      attached = !trap.Caught();
    }
    // Marked for removal now, so the segment goes even if the process dies.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
  }
  if (!attached) {
    if (image->data != nullptr) shmdt(image->data);
    image->data = nullptr;
    XDestroyImage(image);
    segment_ = {};
    return false;
  }
  std::memset(image->data, 0, ImageBytes(*image));
  image_ = image;
  shared_ = true;
  return true;
}

bool XImageBuffer::MakePlainImage(Visual* visual, int depth, int width, int height) {
  // Given 32-bit padding and a line length of 0, Xlib works out the length itself: 5 pixels of 24
  // bits take 15 bytes, padded to 16.
  XImage* image = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return false;
  image->data = static_cast<char*>(std::calloc(ImageBytes(*image), 1));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return false;
  }
  image_ = image;
  return true;
}

XImageBuffer::~XImageBuffer() {
  // The picture may point into the image's memory, so it goes first.
  picture_.reset();
  if (image_ == nullptr) return;
  if (shared_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees the pixels of a plain image too
}

// Copies the part of the drawable that the picture covers when its top left corner lies at x, y;
// picture pixels beyond the drawable's edges keep their values. False when the depths differ,
// nothing overlaps or the server reports an error.
bool XImageBuffer::CopyFrom(Drawable drawable, int x, int y) {
  Window root;
  int dx, dy;
  unsigned width, height, border, depth;
  XErrorTrap trap(display_);
  if (!XGetGeometry(display_, drawable, &root, &dx, &dy, &width, &height, &border, &depth) ||
      static_cast<int>(depth) != image_->depth) {
    return false;
  }
  Picture& picture = *picture_;
  if (direct_ && shared_ && x >= 0 && y >= 0 && x + picture.Width() <= static_cast<int>(width) &&
      y + picture.Height() <= static_cast<int>(height)) {
    // The whole picture lies inside: the server writes it straight into our memory.
    if (XShmGetImage(display_, drawable, image_, x, y, AllPlanes) && !trap.Caught()) {
      picture.MarkChanged(picture.Bounds());
      return true;
    }
  }
  // Cuts the request down to the overlap, as XGetImage fails on an area reaching outside the
  // drawable. With x = -10, a picture 100 wide and a drawable 50 wide, left is 10 and copyWidth is
  // min(100, 60) - 10 = 50.
  const int left = std::max(0, -x);
  const int top = std::max(0, -y);
  const int copyWidth = std::min(picture.Width(), static_cast<int>(width) - x) - left;
  const int copyHeight = std::min(picture.Height(), static_cast<int>(height) - y) - top;
  if (copyWidth <= 0 || copyHeight <= 0) return false;
  XImage* copy = XGetImage(display_, drawable, x + left, y + top, static_cast<unsigned>(copyWidth),
                           static_cast<unsigned>(copyHeight), AllPlanes, ZPixmap);
  if (copy == nullptr || trap.Caught()) {
    if (copy != nullptr) XDestroyImage(copy);
    return false;
  }
  // Asked of the fetched copy, whose format is its own. The mask clears the unused top byte; other
  // layouts go through XGetPixel, which copes with byte order and pixel size.
  const bool sameLayout = layout_.Direct() && copy->bits_per_pixel == 32 && copy->byte_order == LSBFirst;
  for (int row = 0; row < copyHeight; ++row) {
    Pixel* target = picture.Row(top + row) + left;
    if (sameLayout) {
      const auto* source = reinterpret_cast<const Pixel*>(copy->data + row * copy->bytes_per_line);
      for (int column = 0; column < copyWidth; ++column) target[column] = source[column] & 0xFFFFFFu;
      continue;
    }
    for (int column = 0; column < copyWidth; ++column) {
      target[column] = layout_.ToPicture(static_cast<Pixel>(XGetPixel(copy, column, row)));
    }
  }
  XDestroyImage(copy);
  picture.MarkChanged({left, top, left + copyWidth, top + copyHeight});
  return true;
}

// The area must lie inside the picture, since neither loop checks its bounds; Put clips it first.
void XImageBuffer::Convert(const Rect& area) {
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* row = picture_->Row(y);
    for (int x = area.left; x < area.right; ++x) XPutPixel(image_, x, y, layout_.FromPicture(row[x]));
  }
}

// Sends an area to the same coordinates in the drawable. In an 800x600 picture, a request for
// 700,500 to 900,700 is clipped to 800,600, so 100x100 pixels go out. The request is only queued
// here, not flushed.
void XImageBuffer::Put(Drawable drawable, GC gc, const Rect& requested) {
  const Rect area = Intersection(requested, picture_->Bounds());
  if (area.Empty()) return;
  if (!direct_) Convert(area);
  const auto width = static_cast<unsigned>(area.Width());
  const auto height = static_cast<unsigned>(area.Height());
  if (shared_) {
    XShmPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height, False);
  } else {
    XPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height);
  }
}

}  // namespace parqueta::x11
