#pragma once

#include <optional>
#include <string_view>

namespace parqueta {

// The resolution the About box is laid out for, from what a display says of
// itself. The box never shrinks below its design (96 dpi).

// The user's own setting, such as the X resource Xft.dpi ("192", "144.0"):
// nothing when it is not a number from 1 to 960.
std::optional<int> ParseDpiSetting(std::string_view value);

// From the display's width in pixels and millimetres. A monitor's stated size
// is rarely exact, so the result is the nearest step of 24 dpi (25 %), as
// desktops offer their scaling; 96 when the size is unknown (0 mm).
int DpiFromPhysicalSize(int pixels, int millimetres);

// The setting when there is one, else the physical size, never below 96.
int ChooseAboutDpi(std::optional<int> setting, int pixels, int millimetres);

}  // namespace parqueta
