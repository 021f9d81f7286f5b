/*
 * Resizes an image by mapping each new pixel's centre back into the source and mixing the four
 * pixels around it, first across, then down. The row sample is worked out once per row, the column
 * sample for each pixel. Shrinking to less than half leaves some source pixels unused.
 */
#include "ImageResize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace parqueta {

namespace {

// Where a destination pixel's centre falls among the source pixels: the two
// neighbours and the weight of the second.
struct Sample {
  int first;
  int second;
  double weight;
};

// Halves align the pixel centres: from 2 pixels to 4, destination 1 maps to 1.5 * 2 / 4 - 0.5 =
// 0.25, a quarter of the way from pixel 0 to 1. Destination 0 gives -0.25, clamped to 0, so no
// index leaves the source.
Sample SampleAt(int destination, int destinationSize, int sourceSize) {
  const double centre = (destination + 0.5) * sourceSize / destinationSize - 0.5;
  const double clamped = std::clamp(centre, 0.0, static_cast<double>(sourceSize - 1));
  const int first = static_cast<int>(std::floor(clamped));
  return {first, std::min(first + 1, sourceSize - 1), clamped - first};
}

// Both weights lie in 0 to 1, so the rounded mix stays between the inputs and fits a byte.
std::uint8_t Blend(double a, double b, double c, double d, double wx, double wy) {
  const double top = a + (b - a) * wx;
  const double bottom = c + (d - c) * wx;
  return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * wy));
}

}  // namespace

Image ResizeImage(const Image& source, int width, int height) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return {};
  if (width == source.width && height == source.height) return source;
  Image result{width, height, std::vector<Pixel>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  for (int y = 0; y < height; ++y) {
    const Sample row = SampleAt(y, height, source.height);
    const Pixel* upper = source.Row(row.first);
    const Pixel* lower = source.Row(row.second);
    Pixel* out = result.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const Sample column = SampleAt(x, width, source.width);
      const Pixel a = upper[column.first];
      const Pixel b = upper[column.second];
      const Pixel c = lower[column.first];
      const Pixel d = lower[column.second];
      out[x] = MakePixel(Blend(RedOf(a), RedOf(b), RedOf(c), RedOf(d), column.weight, row.weight),
                         Blend(GreenOf(a), GreenOf(b), GreenOf(c), GreenOf(d), column.weight, row.weight),
                         Blend(BlueOf(a), BlueOf(b), BlueOf(c), BlueOf(d), column.weight, row.weight));
    }
  }
  return result;
}

}  // namespace parqueta
