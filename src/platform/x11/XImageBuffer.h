#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "engine/Picture.h"

namespace parqueta::x11 {

// A client-side picture the server can read without a copy through the socket:
// a shared-memory XImage when the server offers MIT-SHM, a plain XImage otherwise.
// The engine's Picture lies straight over its pixels.
class XImageBuffer {
 public:
  // Null when the display's default visual is not 24-bit TrueColor (0x00RRGGBB
  // pixels) or memory runs out.
  static std::unique_ptr<XImageBuffer> Create(Display* display, int width, int height);
  ~XImageBuffer();
  XImageBuffer(const XImageBuffer&) = delete;
  XImageBuffer& operator=(const XImageBuffer&) = delete;

  Picture& Pixels() { return *picture_; }
  bool Shared() const { return shared_; }

  // Fills the picture from what the drawable shows at (x, y); the area outside the
  // drawable stays black. False when the server would not give the pixels.
  bool CopyFrom(Drawable drawable, int x, int y);
  // Sends the part of an area that lies on the picture to the same place in the
  // drawable (an exposed area may reach beyond it).
  void Put(Drawable drawable, GC gc, const Rect& area);

 private:
  XImageBuffer(Display* display) : display_(display) {}

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  bool attached_ = false;
  std::unique_ptr<Picture> picture_;
};

// True when the display's default visual takes 0x00RRGGBB pixels as they are.
bool HasDirectColourVisual(Display* display);

}  // namespace parqueta::x11
