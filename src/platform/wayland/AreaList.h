#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Rect.h"

namespace parqueta::wayland {

// Areas of a picture waiting to go somewhere (into a buffer, to the compositor).
// However long nothing takes them, the list stays small: beyond kMaxAreas it
// folds into one bounding rectangle.
class AreaList {
 public:
  static constexpr std::size_t kMaxAreas = 256;

  void Add(const Rect& area);
  void Add(std::span<const Rect> areas);
  void Clear() { areas_.clear(); }
  bool Empty() const { return areas_.empty(); }
  std::span<const Rect> Areas() const { return areas_; }

 private:
  std::vector<Rect> areas_;
};

}  // namespace parqueta::wayland
