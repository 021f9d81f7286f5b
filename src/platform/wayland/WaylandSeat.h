#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "WaylandHandles.h"
#include "WaylandKeyboard.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandSurface;

// One seat's pointer and keyboard, translated into the saver window's handlers:
// motion in the surface's pixels, buttons (not the wheel), key presses as the
// characters they type. The pointer is hidden over every surface it enters.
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

  void Capabilities(std::uint32_t capabilities);
  // The pointer at (x, y) of the surface it is over, in logical units.
  void Moved(wl_fixed_t x, wl_fixed_t y);

  WaylandApplication& application_;
  std::uint32_t globalName_;
  UniqueSeat seat_;
  UniquePointer pointer_;
  UniqueKeyboard keyboard_;
  WaylandSurface* pointerFocus_ = nullptr;
  WaylandSurface* keyboardFocus_ = nullptr;
  std::uint32_t enterSerial_ = 0;
  // The pointer last left one of the saver's surfaces: entering another is a
  // move onto it, not a surface appearing under a pointer at rest.
  bool leftOurSurface_ = false;
  WaylandKeyboard keys_;
};

}  // namespace parqueta::wayland
