#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Colour.h"
#include "Rect.h"

namespace parqueta {

// The raster operations a pen can draw with; the engine uses these four.
enum TPenMode : std::uint8_t {
  pmCopy,   // the pen colour replaces the pixel
  pmMerge,  // bitwise OR of pen and pixel
  pmMask,   // bitwise AND of pen and pixel
  pmNop,    // the pixel stays as it is
};

// A fixed-size 32-bit picture with a pen, drawn on with move-to and line-to.
//
// The pixels either belong to the picture or are borrowed from a backend (a DIB
// section, a shared-memory XImage), so the engine paints straight into what the
// window shows. The picture keeps a short list of the rectangles it changed since
// the backend last asked, so a window repaints only those.
class Picture {
 public:
  // A black picture that owns its pixels. Width and height must be at least 1.
  Picture(int width, int height);
  // A picture over pixels owned by someone else; stride is in pixels, not bytes.
  Picture(int width, int height, Pixel* pixels, std::ptrdiff_t stride);

  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  Pixel* Row(int y) { return pixels_ + y * stride_; }
  const Pixel* Row(int y) const { return pixels_ + y * stride_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }

  TColor PenColour() const { return penColour_; }
  void SetPenColour(TColor colour);
  TPenMode PenMode() const { return penMode_; }
  void SetPenMode(TPenMode mode) { penMode_ = mode; }

  void MoveTo(int x, int y);
  // Draws from the current position to (x, y), leaving out (x, y) itself, clipped
  // to the picture; (x, y) becomes the current position.
  void LineTo(int x, int y);

  // Fills the plot disc centred on (x, y) with the pen, clipped to the picture:
  // seven rows of 3, 5, 7, 7, 7, 5, 3 pixels, the same pixels as those rows drawn
  // with MoveTo/LineTo, recorded as one changed area.
  void FillDisc(int x, int y);
  static constexpr int kDiscRadius = 3;
  static constexpr int kDiscHalfWidths[2 * kDiscRadius + 1] = {1, 2, 3, 3, 3, 2, 1};

  // Records an area written through Row() directly, such as the copy of the screen.
  void MarkChanged(const Rect& area);
  // The areas changed since the last ForgetChanges(), clipped to the picture.
  std::span<const Rect> ChangedRects() const { return changed_; }
  void ForgetChanges() { changed_.clear(); }

  // Beyond this many separate areas the list folds into one bounding rectangle,
  // so a window that is not repainted (a hidden one) never grows it further.
  static constexpr std::size_t kMaxChangedRects = 1024;

 private:
  void FillRun(int y, int x0, int x1);  // x0 <= x1, exclusive end, clipped already
  void PlotPixel(int x, int y);
  void FillClippedDisc(int x, int y);
  void RecordChanged(const Rect& clipped);  // already inside the picture, not empty

  int width_;
  int height_;
  std::ptrdiff_t stride_;
  std::unique_ptr<Pixel[]> owned_;
  Pixel* pixels_;
  TColor penColour_ = 0;
  Pixel penPixel_ = 0;
  TPenMode penMode_ = pmCopy;
  int penX_ = 0;
  int penY_ = 0;
  std::vector<Rect> changed_;
};

}  // namespace parqueta
