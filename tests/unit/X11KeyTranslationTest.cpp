#include <gtest/gtest.h>

// After GoogleTest: X defines None as a macro.
#include <X11/keysym.h>

#include "platform/x11/X11KeyTranslation.h"

namespace parqueta::x11 {
namespace {

TEST(X11KeyTranslation, EveryScriptsLettersTypeCharacters) {
  struct Case {
    KeySym keySym;
    char32_t character;
  };
  const Case cases[] = {
      {XK_a, U'a'},
      {XK_space, U' '},
      {XK_eacute, U'\x00e9'},
      {XK_Cyrillic_ef, U'\x0444'},  // the key under "a" on a Russian layout
      {XK_Greek_alpha, U'\x03b1'},
      {XK_hebrew_aleph, U'\x05d0'},
      {XK_scaron, U'\x0161'},      // Latin-2
      {0x100263a, U'\x263a'},      // a keysym that names its Unicode character
      {XK_Escape, U'\x1b'},
      {XK_Return, U'\r'},
      {XK_KP_Enter, U'\r'},
      {XK_BackSpace, U'\b'},
      {XK_Tab, U'\t'},  // types a character; the saver's rules decide it does not count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterOfKeySym(c.keySym), c.character) << std::hex << c.keySym;
  }
}

TEST(X11KeyTranslation, KeysThatTypeNothing) {
  for (KeySym keySym : {KeySym{NoSymbol}, KeySym{XK_Shift_L}, KeySym{XK_Control_R}, KeySym{XK_Left}, KeySym{XK_F5},
                        KeySym{XK_ISO_Left_Tab}, KeySym{XK_Alt_L}}) {
    EXPECT_EQ(CharacterOfKeySym(keySym), 0u) << std::hex << keySym;
  }
}

}  // namespace
}  // namespace parqueta::x11
