#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "about/AboutControls.h"
#include "about/AboutFocus.h"
#include "platform/x11/X11Handles.h"

namespace parqueta::x11 {

// One control of the box as its own child window, so that the window tree
// shows the box's structure and each control's text.
struct ControlWindow {
  AboutControl* control = nullptr;
  std::optional<AboutFocusable> focusable;  // for the links and Close
  Window window = 0;                        // destroyed with the top-level window
  UniqueXftDraw draw;                       // none for the picture

  AboutControlKind Kind() const { return control->kind; }
};

}  // namespace parqueta::x11
