/*
 * Reduces a key event to the few keys the About box tells apart, looking up the unshifted keysym
 * so that Shift matters only for Tab, which some layouts report as XK_ISO_Left_Tab.
 */
#include "AboutKeys.h"

#include <X11/keysym.h>
#include <X11/Xutil.h>

namespace parqueta::x11 {

AboutKey TranslateKey(XKeyEvent& key) {
  switch (XLookupKeysym(&key, 0)) {
    case XK_Tab:
      return (key.state & ShiftMask) != 0 ? AboutKey::ShiftTab : AboutKey::Tab;
    case XK_ISO_Left_Tab:
      return AboutKey::ShiftTab;
    case XK_Return:
    case XK_KP_Enter:
      return AboutKey::Enter;
    case XK_space:
      return AboutKey::Space;
    case XK_Escape:
      return AboutKey::Escape;
    default:
      return AboutKey::Other;
  }
}

}  // namespace parqueta::x11
