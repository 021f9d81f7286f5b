#ifdef PARQUETA_HAVE_PNG

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "../support/BmpBuilder.h"
#include "common/PngFile.h"

namespace parqueta {
namespace {

using test::TestPixel;

// Decodes with libpng's simplified reader, independent of the writer's code.
std::vector<Pixel> DecodeRgb(const std::vector<std::uint8_t>& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << image.message;
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<Pixel> pixels;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    pixels.push_back(MakePixel(rgb[i], rgb[i + 1], rgb[i + 2]));
  }
  return pixels;
}

TEST(PngFileTest, ReadsBackAsTheSameRgbPixels) {
  // A stride wider than the rows, as a rectangle of a larger picture has.
  constexpr int kWidth = 5, kHeight = 3, kStride = 8;
  std::vector<Pixel> memory(kStride * kHeight, 0x123456);
  std::vector<Pixel> expected;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      memory[static_cast<std::size_t>(y * kStride + x)] = TestPixel(x, y);
      expected.push_back(TestPixel(x, y));
    }
  }
  const auto encoded = EncodePng(PixelView{memory.data(), kStride, kWidth, kHeight});
  ASSERT_TRUE(encoded.Succeeded()) << encoded.Error();

  int width = 0, height = 0;
  EXPECT_EQ(DecodeRgb(encoded.Value(), width, height), expected);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
}

// libpng reports these through its error callback; the write must come back with
// the message and leak nothing (the sanitizer build checks that).
TEST(PngFileTest, LibpngErrorsComeBackAsMessages) {
  const Pixel pixel = 0;
  for (const int width : {0, -1}) {
    const auto encoded = EncodePng(PixelView{&pixel, 1, width, 1});
    ASSERT_FALSE(encoded.Succeeded()) << width;
    EXPECT_NE(encoded.Error().find("IHDR"), std::string::npos) << encoded.Error();
  }
}

}  // namespace
}  // namespace parqueta

#endif  // PARQUETA_HAVE_PNG
