/*
 * Holds a picture that is painted in client memory and exchanged with X. Create tries a MIT-SHM
 * segment first and otherwise takes plain heap memory; in both cases the Picture lies over the
 * XImage's own pixels, so nothing is converted before sending. CopyFrom brings pixels in from a
 * drawable and Put sends them out, each choosing its X calls by the shared_ flag that Create set.
 * Create and CopyFrom trap X errors, so a refused attach leads to the plain image and a refused
 * read to false, not to the default handler's exit.
 */
#include "XImageBuffer.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "XErrorTrap.h"

namespace parqueta::x11 {

bool HasDirectColourVisual(Display* display) {
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  return DefaultDepth(display, screen) == 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF;
}

std::unique_ptr<XImageBuffer> XImageBuffer::Create(Display* display, int width, int height) {
  if (!HasDirectColourVisual(display)) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  std::unique_ptr<XImageBuffer> buffer(new XImageBuffer(display));

  if (XShmQueryExtension(display)) {
    XImage* image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &buffer->segment_,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Picture addresses whole 32-bit pixels, so a server that packs 24-bit depth into three bytes
    // gets the plain image instead.
    if (image != nullptr && image->bits_per_pixel == 32) {
      const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
      buffer->segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (buffer->segment_.shmid >= 0) {
        void* memory = shmat(buffer->segment_.shmid, nullptr, 0);
        if (memory != reinterpret_cast<void*>(-1)) {
          buffer->segment_.shmaddr = image->data = static_cast<char*>(memory);
          buffer->segment_.readOnly = False;
          // A server on another machine cannot attach: that shows as an error here.
          XErrorTrap trap(display);
          XShmAttach(display, &buffer->segment_);
          XSync(display, False);
          // Caught waits for the server's answer, so its attach has been handled before the
          // segment is marked for removal below.
          buffer->attached_ = !trap.Caught();
        }
        // Marked for removal now, so the segment goes even if the process dies.
        shmctl(buffer->segment_.shmid, IPC_RMID, nullptr);
      }
      if (buffer->attached_) {
        buffer->image_ = image;
        buffer->shared_ = true;
        std::memset(image->data, 0, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
      } else {
        // The data pointer is set only after a successful shmat, so non-null means mapped. It is
        // cleared because XDestroyImage would otherwise pass mapped memory to free.
        if (image->data != nullptr) shmdt(image->data);
        image->data = nullptr;
        XDestroyImage(image);
        buffer->segment_ = {};
      }
    } else if (image != nullptr) {
      XDestroyImage(image);
    }
  }

  // Reached without MIT-SHM, with another pixel size, or after any failed step above. The zeroed
  // memory starts the picture black, as the memset does for a shared one.
  if (buffer->image_ == nullptr) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    char* data = static_cast<char*>(std::calloc(bytes, 1));
    if (data == nullptr) return nullptr;
    XImage* image = XCreateImage(display, visual, 24, ZPixmap, 0, data, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) {
      // No image has taken the pixels over yet, so they are freed by hand; after success
      // XDestroyImage frees them.
      std::free(data);
      return nullptr;
    }
    buffer->image_ = image;
  }
  // The stride is counted in pixels, not bytes: a row of 3840 bytes gives 960.
  buffer->picture_ = std::make_unique<Picture>(width, height, reinterpret_cast<Pixel*>(buffer->image_->data),
                                               buffer->image_->bytes_per_line / 4);
  return buffer;
}

XImageBuffer::~XImageBuffer() {
  if (image_ == nullptr) return;
  if (shared_) {
    // The server lets go first, and the sync makes sure it has read any pending put before the
    // memory is unmapped.
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees the pixels of a plain image too
}

bool XImageBuffer::CopyFrom(Drawable drawable, int x, int y) {
  Window root;
  int dx, dy;
  unsigned width, height, border, depth;
  XErrorTrap trap(display_);
  // The geometry gives the bounds for the clipping below, and a drawable of another depth is
  // refused because its pixels would not be 0x00RRGGBB.
  if (!XGetGeometry(display_, drawable, &root, &dx, &dy, &width, &height, &border, &depth) || depth != 24) {
    return false;
  }
  Picture& picture = *picture_;
  // The server rejects a read that reaches outside the drawable, so this path needs a full fit: a
  // 1920 wide picture at x = 1920 fits a 3840 wide root, but not at x = 1921.
  if (shared_ && x >= 0 && y >= 0 && x + picture.Width() <= static_cast<int>(width) &&
      y + picture.Height() <= static_cast<int>(height)) {
    // The whole picture lies inside: the server writes it straight into our memory.
    if (XShmGetImage(display_, drawable, image_, x, y, AllPlanes) && !trap.Caught()) {
      picture.MarkChanged(picture.Bounds());
      return true;
    }
  }
  // Clips to the drawable's right and bottom edges: 960 columns wanted at x = 600 of an 800 wide
  // drawable leave 200. Nothing is left when the start lies at or past an edge.
  const int copyWidth = std::min(picture.Width(), static_cast<int>(width) - x);
  const int copyHeight = std::min(picture.Height(), static_cast<int>(height) - y);
  if (copyWidth <= 0 || copyHeight <= 0) return false;
  XImage* copy = XGetImage(display_, drawable, x, y, static_cast<unsigned>(copyWidth),
                           static_cast<unsigned>(copyHeight), AllPlanes, ZPixmap);
  if (copy == nullptr || trap.Caught()) {
    if (copy != nullptr) XDestroyImage(copy);
    return false;
  }
  // An image in this layout is read a whole Pixel at a time; any other goes through XGetPixel,
  // which handles byte order and packing at the cost of a call per pixel. Both ways clear the
  // unused top byte.
  const bool sameLayout = copy->bits_per_pixel == 32 && copy->byte_order == LSBFirst;
  for (int row = 0; row < copyHeight; ++row) {
    Pixel* target = picture.Row(row);
    if (sameLayout) {
      const auto* source = reinterpret_cast<const Pixel*>(copy->data + row * copy->bytes_per_line);
      for (int column = 0; column < copyWidth; ++column) target[column] = source[column] & 0xFFFFFFu;
      continue;
    }
    for (int column = 0; column < copyWidth; ++column) {
      target[column] = static_cast<Pixel>(XGetPixel(copy, column, row) & 0xFFFFFF);
    }
  }
  XDestroyImage(copy);
  // Only the copied part is marked; the rest of the picture keeps what it held.
  picture.MarkChanged({0, 0, copyWidth, copyHeight});
  return true;
}

void XImageBuffer::Put(Drawable drawable, GC gc, const Rect& requested) {
  // An area from column 900 to 1000 on a 960 wide picture is cut to 60 columns.
  const Rect area = Intersection(requested, picture_->Bounds());
  if (area.Empty()) return;
  const auto width = static_cast<unsigned>(area.Width());
  const auto height = static_cast<unsigned>(area.Height());
  if (shared_) {
    // The final False asks for no completion event, so a caller has to sync before it paints over
    // these pixels again.
    XShmPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height, False);
  } else {
    XPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, width, height);
  }
}

}  // namespace parqueta::x11
