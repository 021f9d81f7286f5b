#include "WaylandBufferPlan.h"

#include <algorithm>
#include <cmath>

namespace parqueta::wayland {

BufferPlan PlanBuffer(SurfaceSize logical, int outputScale, std::uint32_t fractional120) {
  if (fractional120 > 0) {
    const auto scaled = [&](int size) {
      return static_cast<int>((static_cast<long long>(size) * fractional120 + 60) / 120);
    };
    return {{scaled(logical.width), scaled(logical.height)}, 1, true};
  }
  const int scale = std::max(1, outputScale);
  return {{logical.width * scale, logical.height * scale}, scale, false};
}

int LogicalToPixel(double logical, int logicalSize, int pixelSize) {
  if (logicalSize <= 0) return static_cast<int>(std::floor(logical));
  return static_cast<int>(std::floor(logical * pixelSize / logicalSize));
}

}  // namespace parqueta::wayland
