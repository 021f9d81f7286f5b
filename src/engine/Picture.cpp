#include "Picture.h"

#include <algorithm>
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

namespace {

// One row of pixels with a pen mode fixed at compile time, so the loop has no
// branch per pixel.
template <TPenMode Mode>
void WriteRun(Pixel* p, int count, Pixel pen) {
  for (int i = 0; i < count; ++i) {
    if constexpr (Mode == pmCopy) p[i] = pen;
    if constexpr (Mode == pmMerge) p[i] |= pen;
    if constexpr (Mode == pmMask) p[i] &= pen;
  }
}

// One row of a disc, its width fixed at compile time so that it unrolls into
// plain stores; p points at the row's centre pixel.
template <TPenMode Mode, int Half>
void WriteDiscRow(Pixel* p, Pixel pen) {
  for (int dx = -Half; dx <= Half; ++dx) {
    if constexpr (Mode == pmCopy) p[dx] = pen;
    if constexpr (Mode == pmMerge) p[dx] |= pen;
    if constexpr (Mode == pmMask) p[dx] &= pen;
  }
}

// The seven rows of a disc that lies wholly inside the picture; row points at
// its top row's centre pixel.
template <TPenMode Mode>
void WriteWholeDisc(Pixel* row, std::ptrdiff_t stride, Pixel pen) {
  static_assert(Picture::kDiscHalfWidths[0] == 1 && Picture::kDiscHalfWidths[1] == 2 &&
                Picture::kDiscHalfWidths[2] == 3 && Picture::kDiscHalfWidths[3] == 3 &&
                Picture::kDiscHalfWidths[4] == 3 && Picture::kDiscHalfWidths[5] == 2 &&
                Picture::kDiscHalfWidths[6] == 1);
  WriteDiscRow<Mode, 1>(row, pen);
  WriteDiscRow<Mode, 2>(row + stride, pen);
  WriteDiscRow<Mode, 3>(row + 2 * stride, pen);
  WriteDiscRow<Mode, 3>(row + 3 * stride, pen);
  WriteDiscRow<Mode, 3>(row + 4 * stride, pen);
  WriteDiscRow<Mode, 2>(row + 5 * stride, pen);
  WriteDiscRow<Mode, 1>(row + 6 * stride, pen);
}

}  // namespace

void Picture::FillDisc(int x, int y) {
  constexpr int r = kDiscRadius;
  if (x < r || y < r || x >= width_ - r || y >= height_ - r) {
    FillClippedDisc(x, y);
    return;
  }
  Pixel* const top = Row(y - r) + x;
  switch (penMode_) {
    case pmCopy:
      WriteWholeDisc<pmCopy>(top, stride_, penPixel_);
      break;
    case pmMerge:
      WriteWholeDisc<pmMerge>(top, stride_, penPixel_);
      break;
    case pmMask:
      WriteWholeDisc<pmMask>(top, stride_, penPixel_);
      break;
    case pmNop:
      return;
  }
  RecordChanged({x - r, y - r, x + r + 1, y + r + 1});
}

// A disc across an edge of the picture: each row is cut to it, and the area
// recorded is the rows that are left.
void Picture::FillClippedDisc(int x, int y) {
  if (penMode_ == pmNop) return;
  Rect area{width_, height_, 0, 0};
  for (int row = 0; row < 2 * kDiscRadius + 1; ++row) {
    const int rowY = y - kDiscRadius + row;
    if (rowY < 0 || rowY >= height_) continue;
    const int half = kDiscHalfWidths[row];
    const int left = std::max(x - half, 0);
    const int right = std::min(x + half + 1, width_);
    if (left >= right) continue;
    Pixel* const p = Row(rowY) + left;
    switch (penMode_) {
      case pmCopy:
        WriteRun<pmCopy>(p, right - left, penPixel_);
        break;
      case pmMerge:
        WriteRun<pmMerge>(p, right - left, penPixel_);
        break;
      case pmMask:
        WriteRun<pmMask>(p, right - left, penPixel_);
        break;
      case pmNop:
        return;
    }
    area = Union(area, {left, rowY, right, rowY + 1});
  }
  if (!area.Empty()) RecordChanged(area);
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
  if (!clipped.Empty()) RecordChanged(clipped);
}

void Picture::RecordChanged(const Rect& clipped) {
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
