#pragma once

#include <cstdint>
#include <vector>

namespace parqueta::wayland {

class WaylandSurface;

// What a touch event is to the saver's windows.
struct TouchEvent {
  enum class Kind { None, Click, Move };
  Kind kind = Kind::None;
  WaylandSurface* surface = nullptr;
  double x = 0;  // in the surface's logical units
  double y = 0;
  bool operator==(const TouchEvent&) const = default;
};

// The fingers down on the saver's surfaces. wl_touch names a finger's surface
// only when it goes down; later events say only which finger (its id) moved
// or was lifted. A finger down is a click on the surface it touched, and its
// moves are pointer moves on that surface.
class WaylandTouchPoints {
 public:
  // surface: null when the finger touched something not the saver's.
  TouchEvent Down(std::int32_t id, WaylandSurface* surface, double x, double y);
  TouchEvent Motion(std::int32_t id, double x, double y);
  void Up(std::int32_t id);
  // The compositor took the touch sequence over (a gesture of its own).
  void Cancel() { fingers_.clear(); }
  // The surface goes away: no event may reach it any more.
  void Forget(const WaylandSurface* surface);

 private:
  struct Finger {
    std::int32_t id;
    WaylandSurface* surface;
  };
  std::vector<Finger> fingers_;
};

}  // namespace parqueta::wayland
