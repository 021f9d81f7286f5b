/*
 * Converts sizes and pixel positions between the user's view of an output and its buffer, as pure
 * arithmetic on the wl_output transform. Unknown transform values count as untransformed.
 */
#include "WaylandOutputTransform.h"

#include <wayland-client-protocol.h>

namespace parqueta::wayland {

namespace {

bool QuarterTurn(std::uint32_t transform) {
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
    case WL_OUTPUT_TRANSFORM_270:
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      return true;
    default:
      return false;
  }
}

}  // namespace

SurfaceSize TransformedSize(SurfaceSize size, std::uint32_t transform) {
  // Swapping is its own inverse, so one function serves both directions: 1920x1080 turned by 90
  // gives 1080x1920, and again gives 1920x1080.
  return QuarterTurn(transform) ? SurfaceSize{size.height, size.width} : size;
}

std::pair<int, int> BufferPixelOf(int x, int y, SurfaceSize shown, std::uint32_t transform) {
  // Distances from the far edges; the -1 keeps them valid indexes. In a 1080x1920 view turned by
  // 90, (10, 20) has right = 1069 and maps to (20, 1069) in the 1920x1080 buffer.
  const int right = shown.width - 1 - x;
  const int bottom = shown.height - 1 - y;
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
      return {y, right};
    case WL_OUTPUT_TRANSFORM_180:
      return {right, bottom};
    case WL_OUTPUT_TRANSFORM_270:
      return {bottom, x};
    case WL_OUTPUT_TRANSFORM_FLIPPED:
      return {right, y};
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
      return {y, x};
    case WL_OUTPUT_TRANSFORM_FLIPPED_180:
      return {x, bottom};
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      return {bottom, right};
    default:
      return {x, y};
  }
}

}  // namespace parqueta::wayland
