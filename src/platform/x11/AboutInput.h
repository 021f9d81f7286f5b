#pragma once

#include <array>
#include <cstddef>

namespace parqueta::x11 {

// The About box's controls that take the keyboard focus.
enum class AboutFocusable { EditEmail, EditWeb, ButtonClose };

// Tab walks them in this order, as the Windows box creates them.
inline constexpr std::array kAboutTabOrder{AboutFocusable::EditEmail, AboutFocusable::EditWeb,
                                           AboutFocusable::ButtonClose};

// The control's name as the box's properties show it.
inline const char* FocusableName(AboutFocusable control) {
  switch (control) {
    case AboutFocusable::EditEmail: return "EditEmail";
    case AboutFocusable::EditWeb: return "EditWeb";
    case AboutFocusable::ButtonClose: break;
  }
  return "ButtonClose";
}

// The keys the box reacts to; everything else is Other.
enum class AboutKey { Tab, ShiftTab, Enter, Space, Escape, Other };

// What the box has to do after an input.
enum class AboutCommand { Nothing, OpenEmail, OpenWeb, Close };

// The box's keyboard and mouse rules, as the Windows dialog manager and its
// controls apply them:
// - Tab and Shift+Tab move the focus round kAboutTabOrder.
// - Enter on Close closes at once; in a link, its release opens the link (the
//   Windows box opens on key-up).
// - Space on Close pushes it and its release closes, unless the focus left Close
//   in between.
// - Escape does nothing.
// - A left-button press on a control focuses it; its release opens a link
//   wherever the pointer is then (the edit keeps the mouse), and closes only if
//   the pointer is still on Close.
class AboutInput {
 public:
  AboutFocusable Focus() const { return focus_; }
  void SetFocus(AboutFocusable control) {
    if (control != focus_) spacePushed_ = false;
    focus_ = control;
  }
  // Close is drawn pushed in.
  bool ClosePushed() const {
    return focus_ == AboutFocusable::ButtonClose &&
           (spacePushed_ || (buttonHeld_ && pressed_ == AboutFocusable::ButtonClose && pointerOnPressed_));
  }

  AboutCommand PressKey(AboutKey key) {
    switch (key) {
      case AboutKey::Tab:
        SetFocus(Neighbour(+1));
        break;
      case AboutKey::ShiftTab:
        SetFocus(Neighbour(-1));
        break;
      case AboutKey::Enter:
        if (focus_ == AboutFocusable::ButtonClose) return AboutCommand::Close;
        break;
      case AboutKey::Space:
        if (focus_ == AboutFocusable::ButtonClose) spacePushed_ = true;
        break;
      case AboutKey::Escape:
      case AboutKey::Other:
        break;
    }
    return AboutCommand::Nothing;
  }

  AboutCommand ReleaseKey(AboutKey key) {
    if (key == AboutKey::Enter) return OpenFocusedLink();
    if (key == AboutKey::Space && spacePushed_) {
      spacePushed_ = false;
      return AboutCommand::Close;
    }
    return AboutCommand::Nothing;
  }

  void PressButton(AboutFocusable control) {
    SetFocus(control);
    buttonHeld_ = true;
    pressed_ = control;
    pointerOnPressed_ = true;
  }
  // While the button is held, whether the pointer is over the pressed control.
  void PointerOnPressed(bool on) { pointerOnPressed_ = on; }
  AboutCommand ReleaseButton() {
    if (!buttonHeld_) return AboutCommand::Nothing;
    buttonHeld_ = false;
    // A click is a press and a release over the same control.
    if (!pointerOnPressed_) return AboutCommand::Nothing;
    switch (pressed_) {
      case AboutFocusable::EditEmail: return AboutCommand::OpenEmail;
      case AboutFocusable::EditWeb: return AboutCommand::OpenWeb;
      case AboutFocusable::ButtonClose: break;
    }
    return AboutCommand::Close;
  }

 private:
  AboutFocusable Neighbour(int step) const {
    const int count = static_cast<int>(kAboutTabOrder.size());
    int index = 0;
    while (kAboutTabOrder[static_cast<std::size_t>(index)] != focus_) ++index;
    return kAboutTabOrder[static_cast<std::size_t>((index + step + count) % count)];
  }
  AboutCommand OpenFocusedLink() const {
    if (focus_ == AboutFocusable::EditEmail) return AboutCommand::OpenEmail;
    if (focus_ == AboutFocusable::EditWeb) return AboutCommand::OpenWeb;
    return AboutCommand::Nothing;
  }

  AboutFocusable focus_ = AboutFocusable::ButtonClose;
  bool spacePushed_ = false;
  bool buttonHeld_ = false;  // the left button went down on pressed_
  AboutFocusable pressed_ = AboutFocusable::ButtonClose;
  bool pointerOnPressed_ = false;
};

}  // namespace parqueta::x11
