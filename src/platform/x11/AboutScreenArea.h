#pragma once

#include <algorithm>

namespace parqueta::x11 {

// A rectangle of the screen, in root-window pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a window of that size goes to be centred on the area. A window larger
// than the area keeps its top-left corner on it, so its title bar stays
// reachable.
inline ScreenArea CentreIn(const ScreenArea& area, int width, int height) {
  return {area.left + std::max(0, (area.width - width) / 2), area.top + std::max(0, (area.height - height) / 2),
          width, height};
}

}  // namespace parqueta::x11
