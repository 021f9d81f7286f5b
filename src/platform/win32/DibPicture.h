#pragma once

#include <windows.h>

#include <memory>

#include "Handles.h"
#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta::win32 {

// A 32-bit top-down DIB section selected into a memory DC, with the engine's
// Picture laid straight over its bits: the engine paints into what GDI blits to
// the window, with no copy in between.
class DibPicture {
 public:
  // A black picture of that size; fails with the reason when the system cannot
  // make it (no memory, a size no bitmap can have).
  static Result<std::unique_ptr<DibPicture>> Create(int width, int height);
  ~DibPicture();
  DibPicture(const DibPicture&) = delete;
  DibPicture& operator=(const DibPicture&) = delete;

  // Fills the picture with what the screen shows from (left, top) on the
  // virtual screen.
  void CopyScreen(int left, int top);

  Picture& Pixels() { return *picture_; }
  HDC Dc() const { return dc_.Get(); }

 private:
  DibPicture() = default;

  UniqueMemoryDc dc_;
  UniqueGdiObject bitmap_;
  HGDIOBJ previousBitmap_ = nullptr;
  std::unique_ptr<Picture> picture_;
};

}  // namespace parqueta::win32
