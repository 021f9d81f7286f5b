#pragma once

#include <X11/Xlib.h>

#include "about/AboutInput.h"

namespace parqueta::x11 {

// The About box's name for an X key event's key.
AboutKey TranslateKey(XKeyEvent& key);

}  // namespace parqueta::x11
