#pragma once

#include "engine/Colour.h"

namespace parqueta::about {

// The About box's palette, in the COLORREF layout Windows takes as it is
// (PixelFromColour gives the red, green and blue of each).
inline constexpr TColor kCream = RGBColour(255, 251, 240);  // the panel, and the links' background
inline constexpr TColor kText = RGBColour(0, 0, 0);          // labels and the button's caption
inline constexpr TColor kLinkBlue = RGBColour(0, 0, 255);   // the two links

// Where the platform draws no push button of its own, the box draws one in
// the Windows system colours for 3D controls.
inline constexpr TColor kButtonFace = RGBColour(240, 240, 240);
inline constexpr TColor kButtonHighlight = RGBColour(255, 255, 255);  // lit edges
inline constexpr TColor kButtonShadow = RGBColour(160, 160, 160);     // inner shaded edges
inline constexpr TColor kButtonDarkShadow = RGBColour(105, 105, 105); // outer shaded edges, default frame

}  // namespace parqueta::about
