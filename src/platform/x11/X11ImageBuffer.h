#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "X11PixelLayout.h"
#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta::x11 {

// A client-side picture the server can read without a copy through the socket:
// a shared-memory XImage when the server offers MIT-SHM, a plain XImage otherwise.
// Where the visual takes 0x00RRGGBB pixels the engine's Picture lies straight
// over the image; for any other true-colour visual (16 or 30 bits, blue-green-red
// masks) the picture has memory of its own and areas are converted as they go up.
class XImageBuffer {
 public:
  // Fails, saying why, for a visual it cannot paint on or when memory runs out.
  static Result<std::unique_ptr<XImageBuffer>> Create(Display* display, Visual* visual, int depth, int width,
                                                      int height);
  ~XImageBuffer();
  XImageBuffer(const XImageBuffer&) = delete;
  XImageBuffer& operator=(const XImageBuffer&) = delete;

  Picture& Pixels() { return *picture_; }
  bool Shared() const { return shared_; }
  const PixelLayout& Layout() const { return layout_; }

  // Fills the picture from what the drawable shows at (x, y); the area outside the
  // drawable stays black. False when the server would not give the pixels.
  bool CopyFrom(Drawable drawable, int x, int y);
  // Sends the part of an area that lies on the picture to the same place in the
  // drawable (an exposed area may reach beyond it).
  void Put(Drawable drawable, GC gc, const Rect& area);

 private:
  explicit XImageBuffer(Display* display) : display_(display) {}
  bool MakeSharedImage(Visual* visual, int depth, int width, int height);
  bool MakePlainImage(Visual* visual, int depth, int width, int height);
  // Converts an area of the picture into the image's own pixel format.
  void Convert(const Rect& area);

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  // The picture lies straight over the image's pixels; otherwise areas are
  // converted into the image as they go up.
  bool direct_ = false;
  PixelLayout layout_;
  std::unique_ptr<Picture> picture_;
};

}  // namespace parqueta::x11
