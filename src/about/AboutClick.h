#pragma once

#include <optional>

#include "AboutFocus.h"

namespace parqueta {

// A click is a press and a release inside the same control. The control that
// had the press gets the release wherever the pointer is then (it keeps the
// mouse), and it counts only if the pointer is inside that control again by
// the time of the release.
class AboutClick {
 public:
  void Press(AboutFocusable control) {
    held_ = true;
    pressed_ = control;
    inside_ = true;
  }
  // While the button is held: whether the pointer is over the pressed control.
  void PointerInside(bool inside) { inside_ = inside; }
  // The press does not become a click (the second press of a double click).
  void Cancel() { held_ = false; }

  AboutFocusable Pressed() const { return pressed_; }
  bool HeldInside() const { return held_ && inside_; }

  // The button goes up: the clicked control, if this completes a click.
  std::optional<AboutFocusable> Release() {
    const bool click = HeldInside();
    held_ = false;
    if (!click) return std::nullopt;
    return pressed_;
  }

 private:
  bool held_ = false;
  AboutFocusable pressed_ = AboutFocusable::ButtonClose;
  bool inside_ = false;
};

}  // namespace parqueta
