#pragma once

#include <array>

namespace parqueta {

// The About box's controls that take the keyboard focus.
enum class AboutFocusable { EditEmail, EditWeb, ButtonClose };

// Tab walks them in this order, the order the box creates them in.
inline constexpr std::array kAboutTabOrder{AboutFocusable::EditEmail, AboutFocusable::EditWeb,
                                           AboutFocusable::ButtonClose};

// The control's name, as in the control table.
constexpr const char* FocusableName(AboutFocusable control) {
  switch (control) {
    case AboutFocusable::EditEmail: return "EditEmail";
    case AboutFocusable::EditWeb: return "EditWeb";
    case AboutFocusable::ButtonClose: break;
  }
  return "ButtonClose";
}

}  // namespace parqueta
