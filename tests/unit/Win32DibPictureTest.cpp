#include <gtest/gtest.h>

#include <string>

#include "platform/win32/DibPicture.h"

namespace parqueta::win32 {
namespace {

TEST(Win32DibPicture, EnginePixelsAreTheBitmapGdiBlits) {
  auto made = DibPicture::Create(5, 3);
  ASSERT_TRUE(made.Succeeded()) << made.Error();
  DibPicture& dib = *made.Value();
  Picture& picture = dib.Pixels();
  ASSERT_EQ(picture.Width(), 5);
  ASSERT_EQ(picture.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(picture.At(x, y), 0u) << "a new picture is black at " << x << "," << y;
  }
  // Row 0 is the top row GDI sees, and the channels land where GDI reads them.
  picture.Row(0)[4] = MakePixel(0x12, 0x34, 0x56);
  picture.Row(2)[1] = MakePixel(0xFE, 0x00, 0x01);
  GdiFlush();
  EXPECT_EQ(GetPixel(dib.Dc(), 4, 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(dib.Dc(), 1, 2), RGB(0xFE, 0x00, 0x01));
  EXPECT_EQ(GetPixel(dib.Dc(), 0, 0), RGB(0, 0, 0));
}

TEST(Win32DibPicture, SizesNoBitmapCanHaveFailWithTheReason) {
  struct Case {
    int width, height;
  };
  // Empty ones, and more bytes than a bitmap's size, a signed 32-bit number, can
  // hold (65536x8192 is one byte too many).
  const Case cases[] = {{0, 768}, {1024, 0}, {-1024, 768}, {100000, 100000}, {65536, 8192}, {1 << 30, 1}};
  for (const Case& c : cases) {
    const auto made = DibPicture::Create(c.width, c.height);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_FALSE(made.Succeeded()) << size;
    EXPECT_NE(made.Error().find("cannot make a " + size + " picture of the screen: "), std::string::npos)
        << made.Error();
  }
}

}  // namespace
}  // namespace parqueta::win32
