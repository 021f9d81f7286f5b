#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "WaylandHandles.h"
#include "WaylandKeyboard.h"
#include "WaylandTouchPoints.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandSurface;

// One seat's pointer, keyboard and touch screen, translated into the saver
// window's handlers: motion in the surface's pixels, buttons (not the wheel),
// key presses as the characters they type, a finger down as a click and its
// moves as pointer moves. The pointer is hidden over every surface it enters.
class WaylandSeat {
 public:
  WaylandSeat(WaylandApplication& application, wl_registry* registry, std::uint32_t globalName,
              std::uint32_t version);
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  std::uint32_t GlobalName() const { return globalName_; }
  // The surface goes away: no event may reach it any more.
  void Forget(const WaylandSurface& surface);
  // Applies the application's pointer shape where the pointer is now.
  void UpdatePointer();

 private:
  static const wl_seat_listener kSeatListener;
  static const wl_pointer_listener kPointerListener;
  static const wl_keyboard_listener kKeyboardListener;
  static const wl_touch_listener kTouchListener;

  void Capabilities(std::uint32_t capabilities);
  // The pointer at (x, y) of the surface it is over, in logical units.
  void Moved(wl_fixed_t x, wl_fixed_t y);
  void Touched(const TouchEvent& event);

  WaylandApplication& application_;
  std::uint32_t globalName_;
  UniqueSeat seat_;
  UniquePointer pointer_;
  UniqueKeyboard keyboard_;
  UniqueTouch touch_;
  WaylandSurface* pointerFocus_ = nullptr;
  WaylandSurface* keyboardFocus_ = nullptr;
  std::uint32_t enterSerial_ = 0;
  // The pointer last left one of the saver's surfaces: entering another is a
  // move onto it, not a surface appearing under a pointer at rest.
  bool leftOurSurface_ = false;
  WaylandKeyboard keys_;
  WaylandTouchPoints fingers_;
};

}  // namespace parqueta::wayland
