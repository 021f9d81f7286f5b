#pragma once

#include "engine/Rect.h"

namespace parqueta {

// The About box's design is in pixels at 96 dpi; on a denser display every
// number of it (positions, sizes, font heights, the picture) grows by the same
// factor, dpi / 96. Each number is scaled on its own and rounded half up, so
// controls designed the same size stay the same size and 96 dpi is the design
// to the pixel.
class LayoutScale {
 public:
  static constexpr int kDesignDpi = 96;

  constexpr LayoutScale() = default;
  explicit constexpr LayoutScale(int dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

  // A design length or coordinate at this scale.
  constexpr int Apply(int design) const {
    // round(design * dpi / 96) with halves up, in integers: floor((2 * design
    // * dpi + 96) / 192), the floor taken for negative numbers too.
    const long long twice = 2LL * design * dpi_ + kDesignDpi;
    const long long divisor = 2LL * kDesignDpi;
    const long long quotient = twice / divisor;
    return static_cast<int>(twice % divisor < 0 ? quotient - 1 : quotient);
  }

  // Corner and size scaled alike.
  constexpr Rect Apply(const Rect& design) const {
    const int left = Apply(design.left);
    const int top = Apply(design.top);
    return {left, top, left + Apply(design.Width()), top + Apply(design.Height())};
  }

 private:
  int dpi_ = kDesignDpi;
};

}  // namespace parqueta
