#pragma once

#include <cstdint>
#include <utility>

#include "shell/SaverSurface.h"

namespace parqueta::wayland {

// An output's wl_output transform: the compositor turns (counter-clockwise) or
// mirrors (around the vertical axis, before turning) what the user sees into
// the output's buffer, the layout its mode and its screen copy have.

// The size of the other side: the user's view of a buffer, or the buffer of a
// view. A quarter turn swaps width and height.
SurfaceSize TransformedSize(SurfaceSize size, std::uint32_t transform);

// The pixel of the output's buffer that shows the user's pixel (x, y) of a
// view of size shown.
std::pair<int, int> BufferPixelOf(int x, int y, SurfaceSize shown, std::uint32_t transform);

}  // namespace parqueta::wayland
