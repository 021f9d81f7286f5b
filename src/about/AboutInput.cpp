/*
 * Turns keys and mouse buttons into commands that the caller carries out; nothing is opened or
 * closed here. The focus, a pending Space and the held click carry over between calls, so a press
 * must be reported before its release.
 */
#include "AboutInput.h"

#include <cstddef>

namespace parqueta {

namespace {

AboutCommand CommandFor(AboutFocusable control) {
  switch (control) {
    case AboutFocusable::EditEmail: return AboutCommand::OpenEmail;
    case AboutFocusable::EditWeb: return AboutCommand::OpenWeb;
    case AboutFocusable::ButtonClose: break;
  }
  return AboutCommand::Close;
}

}  // namespace

void AboutInput::SetFocus(AboutFocusable control) {
  // Moving to another control drops a pending Space, so its later release closes nothing. Focusing
  // the same control again keeps it.
  if (control != focus_) spacePushed_ = false;
  focus_ = control;
}

bool AboutInput::ClosePushed() const {
  return focus_ == AboutFocusable::ButtonClose &&
         (spacePushed_ || (click_.HeldInside() && click_.Pressed() == AboutFocusable::ButtonClose));
}

AboutCommand AboutInput::PressKey(AboutKey key) {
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

AboutCommand AboutInput::ReleaseKey(AboutKey key) {
  if (key == AboutKey::Enter) return OpenFocusedLink();
  // The flag is set only while Close has the focus and cleared when it leaves, so the focus needs
  // no second check.
  if (key == AboutKey::Space && spacePushed_) {
    spacePushed_ = false;
    return AboutCommand::Close;
  }
  return AboutCommand::Nothing;
}

void AboutInput::PressButton(AboutFocusable control) {
  SetFocus(control);
  click_.Press(control);
}

AboutCommand AboutInput::ReleaseButton() {
  const auto clicked = click_.Release();
  return clicked ? CommandFor(*clicked) : AboutCommand::Nothing;
}

AboutFocusable AboutInput::Neighbour(int step) const {
  const int count = static_cast<int>(kAboutTabOrder.size());
  // The search has no bound: it ends because every focusable control is in kAboutTabOrder.
  int index = 0;
  while (kAboutTabOrder[static_cast<std::size_t>(index)] != focus_) ++index;
  // Adding count keeps the dividend from going negative: back from index 0 gives (0 - 1 + 3) % 3 =
  // 2, which is Close.
  return kAboutTabOrder[static_cast<std::size_t>((index + step + count) % count)];
}

AboutCommand AboutInput::OpenFocusedLink() const {
  if (focus_ == AboutFocusable::EditEmail) return AboutCommand::OpenEmail;
  if (focus_ == AboutFocusable::EditWeb) return AboutCommand::OpenWeb;
  return AboutCommand::Nothing;
}

}  // namespace parqueta
