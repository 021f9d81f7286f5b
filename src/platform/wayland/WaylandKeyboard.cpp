#include "WaylandKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "WaylandHandles.h"

namespace parqueta::wayland {

namespace {
// Wayland key codes are evdev's; xkb's are those plus 8, as under X.
constexpr std::uint32_t kEvdevToXkb = 8;
}  // namespace

WaylandKeyboard::WaylandKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

WaylandKeyboard::~WaylandKeyboard() = default;

bool WaylandKeyboard::SetKeymap(int fd, std::uint32_t size) {
  const UniqueFd owned(fd);
  if (!context_ || size == 0) return false;
  // Shared with the compositor and other clients: mapped read-only and private.
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, owned.Get(), 0);
  if (mapped == MAP_FAILED) return false;
  // The text ends with its NUL, which the size counts.
  const char* text = static_cast<const char*>(mapped);
  const std::size_t length = strnlen(text, size);
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(context_.get(), text, length, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(mapped, size);
  if (keymap == nullptr) return false;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return false;
  }
  state_.reset(state);
  keymap_.reset(keymap);
  return true;
}

void WaylandKeyboard::SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                   std::uint32_t group) {
  if (state_) xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

TypedKey WaylandKeyboard::Translate(std::uint32_t key) const {
  if (!state_) return {};
  // The keysym at the level the modifiers select names the character in every
  // script, as on X11; Control does not turn it into a control character.
  const xkb_keysym_t keySym = xkb_state_key_get_one_sym(state_.get(), key + kEvdevToXkb);
  const bool alt = xkb_state_mod_name_is_active(state_.get(), XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  return {keySym == XKB_KEY_NoSymbol ? 0 : xkb_keysym_to_utf32(keySym), alt};
}

}  // namespace parqueta::wayland
