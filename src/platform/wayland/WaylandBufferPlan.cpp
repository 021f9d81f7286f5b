#include "WaylandBufferPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace parqueta::wayland {

BufferPlan PlanBuffer(SurfaceSize logical, int outputScale, std::uint32_t fractional120, SurfaceSize outputPixels) {
  if (fractional120 > 0) {
    const auto scaled = [&](int size) {
      return static_cast<int>((static_cast<long long>(size) * fractional120 + 60) / 120);
    };
    return {{scaled(logical.width), scaled(logical.height)}, 1, true};
  }
  const int scale = std::max(1, outputScale);
  const BufferPlan integer{{logical.width * scale, logical.height * scale}, scale, false};
  if (outputPixels.width <= 0 || outputPixels.height <= 0 || logical.width <= 0 || logical.height <= 0 ||
      integer.buffer == outputPixels) {
    return integer;
  }
  // The surface spans the output when both sides give the same scale, but for
  // the compositor's rounding of the logical size (a unit on either side).
  const long long crossed = static_cast<long long>(logical.width) * outputPixels.height -
                            static_cast<long long>(outputPixels.width) * logical.height;
  const long long slack = std::max(outputPixels.height + logical.height, outputPixels.width + logical.width);
  if (std::llabs(crossed) > slack) return integer;
  return {outputPixels, 1, true};
}

int LogicalToPixel(double logical, int logicalSize, int pixelSize) {
  if (logicalSize <= 0) return static_cast<int>(std::floor(logical));
  return static_cast<int>(std::floor(logical * pixelSize / logicalSize));
}

}  // namespace parqueta::wayland
