#pragma once

#include <algorithm>

#include "engine/Rect.h"

namespace parqueta {

// The About box places controls by their top-left corner and size, as its
// design does; these speak that language in terms of the engine's Rect.
constexpr Rect RectOfSize(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

constexpr Rect MovedTo(const Rect& rect, int left, int top) {
  return RectOfSize(left, top, rect.Width(), rect.Height());
}

constexpr Rect Resized(const Rect& rect, int width, int height) {
  return RectOfSize(rect.left, rect.top, width, height);
}

// Where a window of that size goes to be centred on the area. A window larger
// than the area keeps its top-left corner on it, so its title bar stays
// reachable.
constexpr Rect CentredOn(const Rect& area, int width, int height) {
  return RectOfSize(area.left + std::max(0, (area.Width() - width) / 2),
                    area.top + std::max(0, (area.Height() - height) / 2), width, height);
}

}  // namespace parqueta
