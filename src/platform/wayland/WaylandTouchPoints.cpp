#include "WaylandTouchPoints.h"

#include <algorithm>

namespace parqueta::wayland {

TouchEvent WaylandTouchPoints::Down(std::int32_t id, WaylandSurface* surface, double x, double y) {
  // An id is unique only while its finger is down; a lost up must not leave
  // the old surface behind it.
  Up(id);
  if (surface == nullptr) return {};
  fingers_.push_back({id, surface});
  return {TouchEvent::Kind::Click, surface, x, y};
}

TouchEvent WaylandTouchPoints::Motion(std::int32_t id, double x, double y) {
  const auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
  if (finger == fingers_.end()) return {};
  return {TouchEvent::Kind::Move, finger->surface, x, y};
}

void WaylandTouchPoints::Up(std::int32_t id) {
  std::erase_if(fingers_, [&](const Finger& finger) { return finger.id == id; });
}

void WaylandTouchPoints::Forget(const WaylandSurface* surface) {
  std::erase_if(fingers_, [&](const Finger& finger) { return finger.surface == surface; });
}

}  // namespace parqueta::wayland
