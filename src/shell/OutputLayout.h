#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/Rect.h"

namespace parqueta {

// One monitor as a platform names it ("\\.\DISPLAY2", an output's name) and the
// area it covers on the virtual screen.
struct Output {
  std::string name;
  Rect area;
  bool operator==(const Output&) const = default;
};

// How the monitors changed while the saver ran, as the saver follows it: the
// windows of monitors that left go, a monitor that stayed keeps its window
// (moved and resized when its area changed), and a new monitor gets a window.
struct LayoutChange {
  struct Moved {
    std::size_t index;  // in the layout before
    Rect area;          // its area now
  };
  std::vector<std::size_t> removed;  // indices in the layout before, ascending
  std::vector<Moved> moved;
  std::vector<Output> added;  // in the platform's order

  bool Empty() const { return removed.empty() && moved.empty() && added.empty(); }
};

// A monitor stays when one of the same name is still there (its resolution or
// place may have changed); a nameless one stays only where one covers the same
// area. Each monitor of the new layout belongs to one window at most.
LayoutChange CompareLayouts(std::span<const Output> before, std::span<const Output> now);

}  // namespace parqueta
