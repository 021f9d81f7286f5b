/*
 * Checks EncodeBmp and DecodeBmp in three ways: against bytes written out by hand, by a round trip
 * through both, and by decoding files made by BuildBmp, which does not go through the encoder. The
 * last two complement each other, since a mistake shared by encoder and decoder would survive a
 * round trip. TestPixel gives the expected colour for a position throughout. Malformed files start
 * as BuildBmp's default layout and are then damaged, and the decoder's message must name the
 * fault.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../support/BmpBuilder.h"
#include "common/BmpFile.h"
#include "common/PictureView.h"
#include "engine/Picture.h"

namespace parqueta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BmpLayout;
using test::BuildBmp;
using test::TestPixel;

// Pixels are appended from the top row down and left to right, so position (x, y) lands at index y
// * width + x. This is the order a decoded image must have, whatever the row order in the file.
Image TestImage(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(TestPixel(x, y));
  }
  return image;
}

// The sizes are compared first because images of 2 x 3 and 3 x 2 hold equally many pixels. A
// failed ASSERT leaves only this helper, not the calling test, so a caller that adds steps after
// it must not rely on the sizes matching.
void ExpectSamePixels(const Image& actual, const Image& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  EXPECT_EQ(actual.pixels, expected.pixels);
}

// Each row is 2 * 3 = 6 bytes, padded to 8, so the pixel data takes 16 bytes and the file 54 + 16
// = 70. Multi-byte numbers are little-endian: 0xC4, 0x0E is 0x0EC4, or 3780.
TEST(BmpWriterTest, TinyBitmapHasExactBytes) {
  // Top row red, green; bottom row blue, white: stored bottom row first, as B, G, R.
  const Image image{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  const auto encoded = EncodeBmp(ViewOf(image));
  ASSERT_TRUE(encoded.Succeeded()) << encoded.Error();
  const Bytes expected = {
      'B',  'M',  70,   0,    0,    0,           // file size
      0,    0,    0,    0,                       // reserved
      54,   0,    0,    0,                       // pixel data offset
      40,   0,    0,    0,                       // BITMAPINFOHEADER
      2,    0,    0,    0,    2,    0,    0, 0,  // width, height (positive: bottom-up)
      1,    0,    24,   0,                       // planes, bits per pixel
      0,    0,    0,    0,                       // BI_RGB
      16,   0,    0,    0,                       // pixel data size
      0xC4, 0x0E, 0,    0,    0xC4, 0x0E, 0, 0,  // 3780 pixels per metre: 96 DPI
      0,    0,    0,    0,    0,    0,    0, 0,  // colours used, important
      0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0, 0,  // blue, white, padding
      0,    0,    0xFF, 0,    0xFF, 0,    0, 0,  // red, green, padding
  };
  EXPECT_EQ(encoded.Value(), expected);
}

// Signed, because the refusal test below also needs a negative width.
struct Size {
  int width;
  int height;
};

class BmpRoundTripTest : public ::testing::TestWithParam<Size> {};

// The widths give every amount of row padding, 0 to 3 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpRoundTripTest,
                         ::testing::Values(Size{1, 1}, Size{2, 3}, Size{3, 2}, Size{4, 1},
                                           Size{5, 7}, Size{17, 3}));

TEST_P(BmpRoundTripTest, ReadsBackWhatItWrote) {
  const auto [width, height] = GetParam();
  const Image image = TestImage(width, height);
  const auto encoded = EncodeBmp(ViewOf(image));
  ASSERT_TRUE(encoded.Succeeded()) << encoded.Error();
  // Rounds the row up to a multiple of four by integer division. Width 5 gives (15 + 3) / 4 * 4 =
  // 16 bytes, one of them padding; width 4 gives (12 + 3) / 4 * 4 = 12, with none.
  const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  EXPECT_EQ(encoded.Value().size(), 54 + rowBytes * static_cast<std::size_t>(height));

  const auto decoded = DecodeBmp(encoded.Value());
  ASSERT_TRUE(decoded.Succeeded()) << decoded.Error();
  ExpectSamePixels(decoded.Value(), image);
}

TEST(BmpWriterTest, WritesTheRectangleOfAPictureThatLiesOnIt) {
  Picture picture(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) picture.Row(y)[x] = TestPixel(x, y);
  }
  // Sticks out on the right, so only columns 2..6 of rows 1..3 are written.
  const auto encoded = EncodeBmp(ViewOf(picture, Rect{2, 1, 9, 4}));
  ASSERT_TRUE(encoded.Succeeded()) << encoded.Error();
  const auto decoded = DecodeBmp(encoded.Value());
  ASSERT_TRUE(decoded.Succeeded()) << decoded.Error();

  // The loops stop at column 7, the picture's own width, and not at the rectangle's right edge of
  // 9. Rows 1 to 3 and columns 2 to 6 give the 5 x 3 size.
  Image expected{5, 3, {}};
  for (int y = 1; y < 4; ++y) {
    for (int x = 2; x < 7; ++x) expected.pixels.push_back(TestPixel(x, y));
  }
  ExpectSamePixels(decoded.Value(), expected);
}

TEST(BmpWriterTest, RefusesEmptyAndOversizedPictures) {
  const Pixel pixel = 0;
  // A zero in either dimension is tried apart from the other, so a check on width alone would not
  // pass. The last size is one past the limit.
  for (const Size size : {Size{0, 1}, Size{1, 0}, Size{-1, 5}, Size{kMaxImageDimension + 1, 1}}) {
    // There is a single pixel behind the view whatever size it claims, so the encoder has to
    // refuse by the dimensions before it reads pixels.
    const auto encoded = EncodeBmp(PixelView{&pixel, 0, size.width, size.height});
    EXPECT_FALSE(encoded.Succeeded()) << size.width << " x " << size.height;
  }
}

}  // namespace
}  // namespace parqueta

namespace parqueta::test {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in BmpLayout's own
// namespace, which is why the unnamed namespace is closed before it and opened again after.
// Without it, a failing case would not be described in readable terms.
void PrintTo(const BmpLayout& l, std::ostream* out) {
  *out << l.width << "x" << l.height << (l.topDown ? " top-down " : " bottom-up ") << l.bitsPerPixel
       << "-bit, header " << l.headerSize << ", gap " << l.gap;
}
}  // namespace parqueta::test

namespace parqueta {
namespace {

class BmpReaderVariantTest : public ::testing::TestWithParam<BmpLayout> {};

// Fields left out keep BmpLayout's defaults, so each entry shows just what it varies: row order,
// bit depth, header size, dimensions or gap. Designated initialisers must follow the order in
// which the struct declares its fields.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpReaderVariantTest,
                         ::testing::Values(BmpLayout{.bitsPerPixel = 24},
                                           BmpLayout{.topDown = true},
                                           BmpLayout{.bitsPerPixel = 32},
                                           BmpLayout{.topDown = true, .bitsPerPixel = 32},
                                           BmpLayout{.headerSize = 52}, BmpLayout{.headerSize = 56},
                                           BmpLayout{.bitsPerPixel = 32, .headerSize = 108},
                                           BmpLayout{.topDown = true, .headerSize = 124},
                                           BmpLayout{.width = 5, .height = 4, .gap = 12}));

// The expected image depends on width and height alone. Row order, depth, header size and gap may
// change how the file is laid out but never the picture read from it.
TEST_P(BmpReaderVariantTest, ReadsEveryPixel) {
  const BmpLayout layout = GetParam();
  const auto decoded = DecodeBmp(BuildBmp(layout));
  ASSERT_TRUE(decoded.Succeeded()) << decoded.Error();
  ExpectSamePixels(decoded.Value(), TestImage(layout.width, layout.height));
}

// The damage function edits a valid file in place. The message is a fragment to be found in the
// error, not the whole text. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct MalformedCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  const char* expectedMessage;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class BmpReaderRejectsTest : public ::testing::TestWithParam<MalformedCase> {};

using test::PatchU16;
using test::PatchU32;

// The patched offsets are those of the exact bytes above: 10 pixel data offset, 14 header size, 18
// width, 22 height, 26 planes, 28 bits per pixel, 30 compression. Negative numbers are written as
// their unsigned 32-bit pattern, so 0xFFFFFFFD is read back as width -3. A new case should spoil
// one thing only, or an earlier check in the decoder may answer with a different message.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpReaderRejectsTest,
    ::testing::Values(
        MalformedCase{"Empty", [](Bytes& f) { f.clear(); }, "not a BMP file"},
        MalformedCase{"WrongMagic", [](Bytes& f) { f[1] = 'A'; }, "not a BMP file"},
        MalformedCase{"EndsInFileHeader", [](Bytes& f) { f.resize(12); }, "truncated"},
        MalformedCase{"EndsInInfoHeader", [](Bytes& f) { f.resize(30); }, "truncated"},
        MalformedCase{"Os2CoreHeader", [](Bytes& f) { PatchU32(f, 14, 12); }, "header size 12"},
        MalformedCase{"Os2V2Header", [](Bytes& f) { PatchU32(f, 14, 64); }, "header size 64"},
        MalformedCase{"HugeHeaderSize", [](Bytes& f) { PatchU32(f, 14, 0xFFFFFFFF); },
                      "header size 4294967295"},
        MalformedCase{"TwoPlanes", [](Bytes& f) { PatchU16(f, 26, 2); }, "2 colour planes"},
        MalformedCase{"Rle8", [](Bytes& f) { PatchU32(f, 30, 1); }, "compression BI_RLE8"},
        MalformedCase{"Bitfields", [](Bytes& f) { PatchU32(f, 30, 3); },
                      "compression BI_BITFIELDS"},
        MalformedCase{"UnknownCompression", [](Bytes& f) { PatchU32(f, 30, 99); },
                      "compression 99"},
        MalformedCase{"EightBits", [](Bytes& f) { PatchU16(f, 28, 8); }, "bit depth 8"},
        MalformedCase{"SixteenBits", [](Bytes& f) { PatchU16(f, 28, 16); }, "bit depth 16"},
        MalformedCase{"ZeroWidth", [](Bytes& f) { PatchU32(f, 18, 0); }, "width 0"},
        MalformedCase{"NegativeWidth", [](Bytes& f) { PatchU32(f, 18, 0xFFFFFFFD); }, "width -3"},
        MalformedCase{"ZeroHeight", [](Bytes& f) { PatchU32(f, 22, 0); }, "height is 0"},
        MalformedCase{"WidthOverLimit", [](Bytes& f) { PatchU32(f, 18, 16385); }, "larger than"},
        MalformedCase{"TopDownHeightOverLimit",
                      [](Bytes& f) { PatchU32(f, 22, static_cast<std::uint32_t>(-16385)); },
                      "larger than"},
        // Negating it in 32 bits would overflow.
        MalformedCase{"MostNegativeHeight", [](Bytes& f) { PatchU32(f, 22, 0x80000000); },
                      "larger than"},
        // Width times bytes per pixel wraps in 32 bits.
        MalformedCase{"WidthThatWraps", [](Bytes& f) { PatchU32(f, 18, 0x40000001); },
                      "larger than"},
        MalformedCase{"OffsetInsideHeaders", [](Bytes& f) { PatchU32(f, 10, 20); },
                      "offset 20 points into the headers"},
        MalformedCase{"OffsetPastEnd",
                      [](Bytes& f) { PatchU32(f, 10, static_cast<std::uint32_t>(f.size() + 1)); },
                      "past the end"},
        // An offset plus the pixel bytes wraps in 32 bits.
        MalformedCase{"OffsetThatWraps", [](Bytes& f) { PatchU32(f, 10, 0xFFFFFFF0); },
                      "past the end"},
        MalformedCase{"PixelsCutShort", [](Bytes& f) { f.pop_back(); }, "truncated"},
        // Claims the largest size in a 54-byte file: must fail before allocating.
        MalformedCase{"LargestSizeWithoutPixels",
                      [](Bytes& f) {
                        // 16384 * 16384 pixels of 4 bytes claim 1 GiB. Both dimensions are still
                        // within the limit, so the missing data is what the decoder has to report.
                        PatchU32(f, 18, 16384);
                        PatchU32(f, 22, 16384);
                        PatchU16(f, 28, 32);
                        f.resize(54);
                      },
                      "truncated"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_P(BmpReaderRejectsTest, SaysWhatIsWrong) {
  // Built anew for each case, so no damage carries over into the next.
  Bytes file = BuildBmp({});
  GetParam().damage(file);
  const auto decoded = DecodeBmp(file);
  ASSERT_FALSE(decoded.Succeeded());
  EXPECT_NE(decoded.Error().find(GetParam().expectedMessage), std::string::npos) << decoded.Error();
}

}  // namespace
}  // namespace parqueta
