#pragma once

#include <windows.h>

#include <memory>

#include "Handles.h"
#include "engine/Picture.h"

namespace parqueta::win32 {

// A 32-bit top-down DIB section selected into a memory DC, with the engine's
// Picture laid straight over its bits: the engine paints into what GDI blits to
// the window, with no copy in between.
class DibPicture {
 public:
  // Null when the system cannot give the memory.
  static std::unique_ptr<DibPicture> Create(int width, int height);
  ~DibPicture();
  DibPicture(const DibPicture&) = delete;
  DibPicture& operator=(const DibPicture&) = delete;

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
