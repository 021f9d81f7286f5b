#include <gtest/gtest.h>

#include "common/ImageResize.h"

namespace parqueta {
namespace {

Image Make(int width, int height, std::vector<Pixel> pixels) { return {width, height, std::move(pixels)}; }

TEST(ImageResize, TheSameSizeKeepsEveryPixelAndAnEmptyImageStaysEmpty) {
  const Image source = Make(3, 2, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(ResizeImage(source, 3, 2).pixels, source.pixels);
  EXPECT_TRUE(ResizeImage(Image{}, 4, 4).pixels.empty());
  EXPECT_TRUE(ResizeImage(source, 0, 4).pixels.empty());
}

TEST(ImageResize, DoublingBlendsNeighboursSmoothly) {
  // Black and white side by side: the doubled row ramps from black to white
  // between the two source centres instead of jumping.
  const Pixel white = MakePixel(255, 255, 255);
  const Image doubled = ResizeImage(Make(2, 1, {0, white}), 4, 2);
  ASSERT_EQ(doubled.width, 4);
  ASSERT_EQ(doubled.height, 2);
  const std::vector<Pixel> row{0, MakePixel(64, 64, 64), MakePixel(191, 191, 191), white};
  EXPECT_EQ(std::vector<Pixel>(doubled.Row(0), doubled.Row(0) + 4), row);
  EXPECT_EQ(std::vector<Pixel>(doubled.Row(1), doubled.Row(1) + 4), row);

  // Each channel on its own; a flat colour stays flat at any size.
  const Pixel teal = MakePixel(10, 200, 180);
  const Image flat = ResizeImage(Make(2, 2, {teal, teal, teal, teal}), 3, 5);
  for (Pixel pixel : flat.pixels) EXPECT_EQ(pixel, teal);
  EXPECT_EQ(flat.pixels.size(), 15u);
}

}  // namespace
}  // namespace parqueta
