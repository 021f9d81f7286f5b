#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

namespace parqueta::wayland {

// A key press as the saver's rules see it.
struct TypedKey {
  char32_t character = 0;  // what the key types in the current layout and level; 0 for none
  bool altHeld = false;
};

// The keyboard as the compositor describes it: its keymap (sent as a file) and
// the modifiers and layout group in force.
class WaylandKeyboard {
 public:
  WaylandKeyboard();
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  // Reads an xkb_v1 keymap from the compositor's file (mapped read-only, never
  // written); the descriptor is closed either way. False when it is unreadable:
  // key presses then type nothing until a good one comes.
  bool SetKeymap(int fd, std::uint32_t size);
  void SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  // An evdev key code, as wl_keyboard.key gives it.
  TypedKey Translate(std::uint32_t key) const;

 private:
  struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
  };
  struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
  };
  struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
  };

  std::unique_ptr<xkb_context, ContextDeleter> context_;
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
  std::unique_ptr<xkb_state, StateDeleter> state_;
};

}  // namespace parqueta::wayland
