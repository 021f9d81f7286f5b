#pragma once

#include "AboutClick.h"
#include "AboutFocus.h"

namespace parqueta {

// The keys the box reacts to; everything else is Other.
enum class AboutKey { Tab, ShiftTab, Enter, Space, Escape, Other };

// What the box has to do after an input.
enum class AboutCommand { Nothing, OpenEmail, OpenWeb, Close };

// The box's keyboard and mouse rules as the Windows dialog manager and its
// controls apply them, for a platform that has no dialog manager:
// - Tab and Shift+Tab move the focus round kAboutTabOrder.
// - Enter on Close closes at once; in a link, its release opens the link (the
//   Windows box opens on key-up).
// - Space on Close pushes it and its release closes, unless the focus left Close
//   in between.
// - Escape does nothing.
// - A left-button press on a control focuses it; a click (AboutClick) on a link
//   opens it, on Close closes.
class AboutInput {
 public:
  AboutFocusable Focus() const { return focus_; }
  void SetFocus(AboutFocusable control);
  // Close is drawn pushed in.
  bool ClosePushed() const;

  AboutCommand PressKey(AboutKey key);
  AboutCommand ReleaseKey(AboutKey key);

  void PressButton(AboutFocusable control);
  // While the button is held, whether the pointer is over the pressed control.
  void PointerOnPressed(bool on) { click_.PointerInside(on); }
  AboutCommand ReleaseButton();

 private:
  AboutFocusable Neighbour(int step) const;
  AboutCommand OpenFocusedLink() const;

  AboutFocusable focus_ = AboutFocusable::ButtonClose;
  bool spacePushed_ = false;
  AboutClick click_;
};

}  // namespace parqueta
