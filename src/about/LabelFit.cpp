/*
 * Widens a label to cover overhanging ink: advance 50 with ink from -3 to 54 gives width 57 and
 * textLeft 3.
 */
#include "LabelFit.h"

#include <algorithm>

namespace parqueta {

LabelFit FitLabel(const TextExtent& extent) {
  const int left = std::min(0, extent.inkLeft);
  const int right = std::max(extent.advance, extent.inkRight);
  return {right - left, -left};
}

}  // namespace parqueta
