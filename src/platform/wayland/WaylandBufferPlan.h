#pragma once

#include <cstdint>

#include "shell/SaverSurface.h"

namespace parqueta::wayland {

// How a surface of a given logical size gets exactly its output's pixels.
struct BufferPlan {
  SurfaceSize buffer;   // the picture and its buffers, in real pixels
  int bufferScale = 1;  // wl_surface.set_buffer_scale
  bool viewport = false;  // the buffer is mapped onto the logical size by wp_viewport
  bool operator==(const BufferPlan&) const = default;
};

// logical: the size the compositor gave the surface; outputScale: its output's
// integer scale; fractional120: the preferred scale in 120ths that
// wp_fractional_scale reports (0 where it is not offered, or no viewporter is);
// outputPixels: the output's current mode as the user sees it (turned by the
// output's transform), 0x0 where it is unknown or no viewporter is.
// A fractional scale wins: its buffer is the logical size times the scale,
// rounded half away from zero, as the protocol asks. Else, where the logical
// size times the integer scale is not the output's pixels (a compositor that
// rounds a fractional scale up to tell it) and the surface spans the output,
// the buffer is the output's pixels through the viewport.
BufferPlan PlanBuffer(SurfaceSize logical, int outputScale, std::uint32_t fractional120, SurfaceSize outputPixels);

// A pointer coordinate in logical units as a pixel of a buffer that maps
// pixelSize pixels onto logicalSize units.
int LogicalToPixel(double logical, int logicalSize, int pixelSize);

}  // namespace parqueta::wayland
