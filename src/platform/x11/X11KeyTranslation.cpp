#include "X11KeyTranslation.h"

#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

namespace parqueta::x11 {

char32_t CharacterOfKeySym(KeySym keySym) {
  if (keySym == NoSymbol) return 0;
  // Xlib's own text lookup gives Latin-1 only without a locale; the keysym
  // itself names the character in every script.
  return xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keySym));
}

TypedKey TranslateKeyPress(XKeyEvent& key) {
  char text[8];
  KeySym keySym = NoSymbol;
  // Applies the shift level, Caps Lock and the layout group the event carries.
  XLookupString(&key, text, sizeof text, &keySym, nullptr);
  return {CharacterOfKeySym(keySym), (key.state & Mod1Mask) != 0};
}

}  // namespace parqueta::x11
