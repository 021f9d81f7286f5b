#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Picture.h"
#include "engine/Rect.h"

namespace parqueta::wayland {

// Areas of a picture waiting to go somewhere (into a buffer, to the compositor).
// However long nothing takes them, the list stays bounded: beyond kMaxAreas it
// folds into one bounding rectangle. The bound holds a few ticks' worth of a
// picture's changes, so the usual wait for a buffer (one or two ticks) never
// turns a tick's few hundred dots into a copy of the whole screen.
class AreaList {
 public:
  static constexpr std::size_t kMaxAreas = 4 * Picture::kMaxChangedRects;

  void Add(const Rect& area);
  void Add(std::span<const Rect> areas);
  void Clear() { areas_.clear(); }
  bool Empty() const { return areas_.empty(); }
  std::span<const Rect> Areas() const { return areas_; }

 private:
  std::vector<Rect> areas_;
};

}  // namespace parqueta::wayland
