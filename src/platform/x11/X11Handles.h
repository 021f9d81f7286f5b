#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace parqueta::x11 {

// Owns one server-side resource (a window, pixmap, cursor, GC or Xft font) of a
// display and frees it exactly once. The display itself belongs to the caller.
template <typename Handle, auto Free>
class DisplayOwned {
 public:
  DisplayOwned() = default;
  DisplayOwned(Display* display, Handle handle) : display_(display), handle_(handle) {}
  ~DisplayOwned() { Reset(); }
  DisplayOwned(DisplayOwned&& other) noexcept
      : display_(std::exchange(other.display_, nullptr)), handle_(std::exchange(other.handle_, Handle{})) {}
  DisplayOwned& operator=(DisplayOwned&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = std::exchange(other.display_, nullptr);
      handle_ = std::exchange(other.handle_, Handle{});
    }
    return *this;
  }
  DisplayOwned(const DisplayOwned&) = delete;
  DisplayOwned& operator=(const DisplayOwned&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }
  // Lets go without freeing: the server has freed it already (another client
  // destroyed the window).
  Handle Release() { return std::exchange(handle_, Handle{}); }
  void Reset() {
    if (handle_ != Handle{}) Free(display_, handle_);
    handle_ = Handle{};
  }

 private:
  Display* display_ = nullptr;
  Handle handle_{};
};

using UniqueWindow = DisplayOwned<Window, &XDestroyWindow>;
using UniquePixmap = DisplayOwned<Pixmap, &XFreePixmap>;
using UniqueCursor = DisplayOwned<Cursor, &XFreeCursor>;
using UniqueGc = DisplayOwned<GC, &XFreeGC>;
using UniqueXftFont = DisplayOwned<XftFont*, &XftFontClose>;

struct XftDrawDeleter {
  void operator()(XftDraw* draw) const { XftDrawDestroy(draw); }
};
using UniqueXftDraw = std::unique_ptr<XftDraw, XftDrawDeleter>;

// XDestroyImage also frees the pixel memory, which must come from malloc.
struct XImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using UniqueXImage = std::unique_ptr<XImage, XImageDeleter>;

// A fontconfig pattern (a font request or a match).
struct FcPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using UniqueFcPattern = std::unique_ptr<FcPattern, FcPatternDeleter>;

// A resource database parsed from a string (XrmGetStringDatabase).
struct XrmDatabaseDeleter {
  void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};
using UniqueXrmDatabase = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, XrmDatabaseDeleter>;

// A colour allocated for Xft drawing; its pixel also serves core drawing and
// window backgrounds.
class UniqueXftColor {
 public:
  UniqueXftColor() = default;
  // Allocates red, green and blue (0-255 each); false if the colormap is full.
  bool Allocate(Display* display, Visual* visual, Colormap colormap, unsigned red, unsigned green, unsigned blue) {
    Reset();
    XRenderColor value{static_cast<unsigned short>(red * 257u), static_cast<unsigned short>(green * 257u),
                       static_cast<unsigned short>(blue * 257u), 0xFFFF};
    if (!XftColorAllocValue(display, visual, colormap, &value, &color_)) return false;
    display_ = display;
    visual_ = visual;
    colormap_ = colormap;
    return true;
  }
  ~UniqueXftColor() { Reset(); }
  UniqueXftColor(const UniqueXftColor&) = delete;
  UniqueXftColor& operator=(const UniqueXftColor&) = delete;

  const XftColor* Get() const { return &color_; }
  unsigned long Pixel() const { return color_.pixel; }
  void Reset() {
    if (display_ != nullptr) XftColorFree(display_, visual_, colormap_, &color_);
    display_ = nullptr;
  }

 private:
  Display* display_ = nullptr;
  Visual* visual_ = nullptr;
  Colormap colormap_ = 0;
  XftColor color_{};
};

}  // namespace parqueta::x11

namespace parqueta::x11 {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
// A connection to an X server, closed last of everything made on it.
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;

}  // namespace parqueta::x11
