#include "Picture.h"

#include <cstdlib>

namespace parqueta {

Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      stride_(width),
      owned_(std::make_unique<Pixel[]>(static_cast<std::size_t>(width) *
                                       static_cast<std::size_t>(height))),
      pixels_(owned_.get()) {}

Picture::Picture(int width, int height, Pixel* pixels, std::ptrdiff_t stride)
    : width_(width), height_(height), stride_(stride), pixels_(pixels) {}

void Picture::SetPenColour(TColor colour) {
  penColour_ = colour;
  penPixel_ = PixelFromColour(colour);
}

void Picture::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void Picture::LineTo(int x, int y) {
  const int x0 = penX_;
  const int y0 = penY_;
  penX_ = x;
  penY_ = y;
  if (penMode_ == pmNop) return;

  if (y0 == y) {
    // The plots are made of horizontal runs only, so this is the path that counts.
    if (y < 0 || y >= height_) return;
    int left = x0 < x ? x0 : x + 1;  // the end point is left out either way
    int right = x0 < x ? x : x0 + 1;
    if (left < 0) left = 0;
    if (right > width_) right = width_;
    if (left < right) FillRun(y, left, right);
    return;
  }

  // Any other line: Bresenham from (x0, y0), stopping before (x, y).
  const int dx = std::abs(x - x0);
  const int dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1;
  const int sy = y0 < y ? 1 : -1;
  int error = dx + dy;
  int px = x0;
  int py = y0;
  while (px != x || py != y) {
    PlotPixel(px, py);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      px += sx;
    }
    if (twice <= dx) {
      error += dx;
      py += sy;
    }
  }
}

void Picture::FillRun(int y, int x0, int x1) {
  Pixel* p = Row(y) + x0;
  Pixel* const end = Row(y) + x1;
  const Pixel pen = penPixel_;
  switch (penMode_) {
    case pmCopy:
      for (; p != end; ++p) *p = pen;
      break;
    case pmMerge:
      for (; p != end; ++p) *p |= pen;
      break;
    case pmMask:
      for (; p != end; ++p) *p &= pen;
      break;
    case pmNop:
      return;
  }
  MarkChanged({x0, y, x1, y + 1});
}

void Picture::PlotPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  FillRun(y, x, x + 1);
}

void Picture::MarkChanged(const Rect& area) {
  const Rect clipped = Intersection(area, Bounds());
  if (clipped.Empty()) return;
  if (!changed_.empty() && Touching(changed_.back(), clipped)) {
    changed_.back() = Union(changed_.back(), clipped);
    return;
  }
  if (changed_.size() < kMaxChangedRects) {
    changed_.push_back(clipped);
    return;
  }
  Rect all = clipped;
  for (const Rect& r : changed_) all = Union(all, r);
  changed_.assign(1, all);
}

}  // namespace parqueta
