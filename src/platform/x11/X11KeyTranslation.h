#pragma once

#include <X11/Xlib.h>

namespace parqueta::x11 {

// A key press as the saver's rules see it.
struct TypedKey {
  char32_t character = 0;  // what the key types in the keyboard's current layout; 0 for none
  bool altHeld = false;
};

// The character a keysym types, whatever the script (Latin, Cyrillic, Greek,
// Hebrew, ...); 0 for keys that type nothing (Shift, the arrows, F-keys).
char32_t CharacterOfKeySym(KeySym keySym);

// Reads a key press in the keyboard's current layout and group.
TypedKey TranslateKeyPress(XKeyEvent& key);

}  // namespace parqueta::x11
