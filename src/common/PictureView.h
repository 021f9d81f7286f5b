#pragma once

#include "PixelView.h"
#include "engine/Picture.h"
#include "engine/Rect.h"

namespace parqueta {

// The part of area that lies on the picture.
inline PixelView ViewOf(const Picture& picture, const Rect& area) {
  const Rect clipped = Intersection(area, picture.Bounds());
  if (clipped.Empty()) return {};
  // Picture keeps its stride to itself; two neighbouring rows reveal it.
  const std::ptrdiff_t stride =
      picture.Height() > 1 ? picture.Row(1) - picture.Row(0) : picture.Width();
  return {picture.Row(clipped.top) + clipped.left, stride, clipped.Width(), clipped.Height()};
}

inline PixelView ViewOf(const Picture& picture) { return ViewOf(picture, picture.Bounds()); }

}  // namespace parqueta
