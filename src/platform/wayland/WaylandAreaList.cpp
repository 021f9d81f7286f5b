/*
 * Gathers non-empty rectangles and, once the list is full, replaces them all with one that also
 * covers the newcomer.
 */
#include "WaylandAreaList.h"

namespace parqueta::wayland {

void AreaList::Add(const Rect& area) {
  if (area.Empty()) return;
  if (areas_.size() < kMaxAreas) {
    areas_.push_back(area);
    return;
  }
  Rect all = area;
  for (const Rect& kept : areas_) all = Union(all, kept);
  areas_.assign(1, all);
}

void AreaList::Add(std::span<const Rect> areas) {
  for (const Rect& area : areas) Add(area);
}

}  // namespace parqueta::wayland
