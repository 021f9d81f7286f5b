/*
 * Receives the events of one Wayland seat and passes them to the form of the surface they concern.
 * The seat's capabilities decide which devices exist; each device's static listener gets this
 * object as its data. Enter events store the surface with the focus, since later motion, button
 * and key events name none, while touch points are tracked by finger in fingers_. Surfaces are
 * held as plain pointers, so Forget has to run before one is destroyed. Events for a surface
 * without a form are dropped.
 */
#include "WaylandSeat.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "WaylandApplication.h"
#include "WaylandSurface.h"

namespace parqueta::wayland {

namespace {
// Version 5 has release for the seat; later ones only add pointer events the
// saver has no use for.
constexpr std::uint32_t kMaxSeatVersion = 5;
// evdev's first mouse button; below it are keys, which a pointer never sends.
constexpr std::uint32_t kFirstButton = 0x110;
}  // namespace

const wl_seat_listener WaylandSeat::kSeatListener = {
    .capabilities = [](void* data, wl_seat*,
                       std::uint32_t capabilities) { static_cast<WaylandSeat*>(data)->Capabilities(capabilities); },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_pointer_listener WaylandSeat::kPointerListener = {
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
          auto* self = static_cast<WaylandSeat*>(data);
          self->pointerFocus_ = self->application_.Find(surface);
          // Setting the cursor needs the serial of the latest enter, so it is stored before
          // UpdatePointer uses it.
          self->enterSerial_ = serial;
          self->UpdatePointer();
          // A surface shown under the pointer is entered without a move; one the
          // pointer moved onto from another of ours sees that move as its first
          // (the compositor sends no motion for the same place), as an X window does.
          const bool moved = std::exchange(self->leftOurSurface_, false);
          // For example, going from one shown surface to the next gives leave, then enter, and the
          // enter position is reported as a move. The flag was cleared by the exchange, so a later
          // enter without such a leave reports nothing.
          if (moved) self->Moved(x, y);
        },
    .leave =
        [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
          auto* self = static_cast<WaylandSeat*>(data);
          // Read before the focus is cleared. A leave from a surface that is no longer shown does
          // not count, as the surface went away rather than the pointer moving off it.
          self->leftOurSurface_ = self->pointerFocus_ != nullptr && self->pointerFocus_->Shown();
          self->pointerFocus_ = nullptr;
        },
    .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                 wl_fixed_t y) { static_cast<WaylandSeat*>(data)->Moved(x, y); },
    .button =
        [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
          auto* self = static_cast<WaylandSeat*>(data);
          // Releases are ignored, so a click counts once, when the button goes down; the left
          // button, 0x110, is the lowest code let through.
          if (state != WL_POINTER_BUTTON_STATE_PRESSED || button < kFirstButton) return;
          if (self->pointerFocus_ != nullptr && self->pointerFocus_->Form() != nullptr) {
            self->pointerFocus_->Form()->FormMouseDown();
          }
        },
    // The wheel turns are not clicks.
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

const wl_keyboard_listener WaylandSeat::kKeyboardListener = {
    .keymap =
        [](void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
          auto* self = static_cast<WaylandSeat*>(data);
          if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            self->keys_.SetKeymap(fd, size);
          } else {
            // Each keymap event hands this process a new descriptor, which would stay open if an
            // unreadable format were merely ignored.
            close(fd);
          }
        },
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                wl_array*) {
          // Keys already down when the focus came were pressed for someone else.
          auto* self = static_cast<WaylandSeat*>(data);
          self->keyboardFocus_ = self->application_.Find(surface);
        },
    .leave = [](void* data, wl_keyboard*, std::uint32_t,
                wl_surface*) { static_cast<WaylandSeat*>(data)->keyboardFocus_ = nullptr; },
    .key =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
          auto* self = static_cast<WaylandSeat*>(data);
          if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
          // The focus is passed on even when it is null: the application picks the surface for the
          // key, and the key is dropped only if it names none or one without a form.
          WaylandSurface* target = self->application_.KeyTarget(self->keyboardFocus_);
          if (target == nullptr || target->Form() == nullptr) return;
          const TypedKey typed = self->keys_.Translate(key);
          target->Form()->FormKeyPress(typed.character, typed.altHeld);
        },
    .modifiers =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
           std::uint32_t locked, std::uint32_t group) {
          // Modifier state arrives separately from the keys and is stored in keys_, the same
          // object that translates each later key press.
          static_cast<WaylandSeat*>(data)->keys_.SetModifiers(depressed, latched, locked, group);
        },
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

const wl_touch_listener WaylandSeat::kTouchListener = {
    .down =
        [](void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface, std::int32_t id, wl_fixed_t x,
           wl_fixed_t y) {
          auto* self = static_cast<WaylandSeat*>(data);
          // Only the down event names a surface, so fingers_ is given it together with the
          // finger's id; motion and up events carry the id alone. Positions stay in logical units
          // until Touched converts them.
          self->Touched(self->fingers_.Down(id, self->application_.Find(surface), wl_fixed_to_double(x),
                                            wl_fixed_to_double(y)));
        },
    .up = [](void* data, wl_touch*, std::uint32_t, std::uint32_t,
             std::int32_t id) { static_cast<WaylandSeat*>(data)->fingers_.Up(id); },
    .motion =
        [](void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
          auto* self = static_cast<WaylandSeat*>(data);
          self->Touched(self->fingers_.Motion(id, wl_fixed_to_double(x), wl_fixed_to_double(y)));
        },
    .frame = [](void*, wl_touch*) {},
    .cancel = [](void* data, wl_touch*) { static_cast<WaylandSeat*>(data)->fingers_.Cancel(); },
    .shape = [](void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
    .orientation = [](void*, wl_touch*, std::int32_t, wl_fixed_t) {},
};

// Binds at the lower of the offered version and kMaxSeatVersion: an offer of 7 binds 5, an offer
// of 3 binds 3. Asking for more than was offered would be a protocol error.
WaylandSeat::WaylandSeat(WaylandApplication& application, wl_registry* registry, std::uint32_t globalName,
                         std::uint32_t version)
    : application_(application),
      globalName_(globalName),
      seat_(static_cast<wl_seat*>(
          wl_registry_bind(registry, globalName, &wl_seat_interface, std::min(version, kMaxSeatVersion)))) {
  // Set before any events are dispatched, so the first capabilities event, which creates the
  // devices, is not lost.
  wl_seat_add_listener(seat_.get(), &kSeatListener, this);
}

// The compositor sends the full set each time it changes, not the difference. A device is
// therefore created only if it is not there yet, and dropped when its bit is missing; a repeated
// set changes nothing.
void WaylandSeat::Capabilities(std::uint32_t capabilities) {
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (pointer && !pointer_) {
    pointer_.reset(wl_seat_get_pointer(seat_.get()));
    wl_pointer_add_listener(pointer_.get(), &kPointerListener, this);
  } else if (!pointer) {
    pointer_.reset();
    // With the device gone no leave event will come, so the focus is cleared here; the keyboard
    // below is treated alike.
    pointerFocus_ = nullptr;
  }
  const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
  if (touch && !touch_) {
    touch_.reset(wl_seat_get_touch(seat_.get()));
    wl_touch_add_listener(touch_.get(), &kTouchListener, this);
  } else if (!touch) {
    touch_.reset();
    // Fingers still down will send no up event once the touch device is gone, so they are
    // forgotten together.
    fingers_.Cancel();
  }
  if (keyboard && !keyboard_) {
    keyboard_.reset(wl_seat_get_keyboard(seat_.get()));
    wl_keyboard_add_listener(keyboard_.get(), &kKeyboardListener, this);
  } else if (!keyboard) {
    keyboard_.reset();
    keyboardFocus_ = nullptr;
  }
}

// Wayland's fixed-point numbers count in 1/256 of a unit, so 384 means 1.5. The position becomes a
// double first and then buffer pixels through the surface, which knows its own scale.
void WaylandSeat::Moved(wl_fixed_t x, wl_fixed_t y) {
  if (pointerFocus_ == nullptr || pointerFocus_->Form() == nullptr) return;
  const auto [pixelX, pixelY] = pointerFocus_->ToPixels(wl_fixed_to_double(x), wl_fixed_to_double(y));
  pointerFocus_->Form()->FormMouseMove(pixelX, pixelY);
}

// Acts on what fingers_ made of a touch event. A click needs no position; a move is converted to
// pixels just as in Moved. An event of another kind, or one without a surface, does nothing.
void WaylandSeat::Touched(const TouchEvent& event) {
  if (event.surface == nullptr || event.surface->Form() == nullptr) return;
  TFormMain* form = event.surface->Form();
  if (event.kind == TouchEvent::Kind::Click) {
    form->FormMouseDown();
  } else if (event.kind == TouchEvent::Kind::Move) {
    const auto [pixelX, pixelY] = event.surface->ToPixels(event.x, event.y);
    form->FormMouseMove(pixelX, pixelY);
  }
}

// Clears each place that can still hold the surface. Events already on their way then find a null
// focus and are ignored.
void WaylandSeat::Forget(const WaylandSurface& surface) {
  if (pointerFocus_ == &surface) pointerFocus_ = nullptr;
  if (keyboardFocus_ == &surface) keyboardFocus_ = nullptr;
  fingers_.Forget(&surface);
}

// Called on each enter, and usable between enters too, because the stored serial stays valid while
// the pointer remains on the surface. Without a pointer or a focus there is nothing to set.
void WaylandSeat::UpdatePointer() {
  // Wayland has no pointer shape of a window: the shape is set each time the
  // pointer enters one of ours, and a null surface hides it.
  if (!pointer_ || pointerFocus_ == nullptr) return;
  if (application_.ApplicationPointer() == PointerShape::Hidden) {
    wl_pointer_set_cursor(pointer_.get(), enterSerial_, nullptr, 0, 0);
  }
}

}  // namespace parqueta::wayland
