#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "platform/web/WebSession.h"

namespace parqueta::web {
namespace {

// RGBA rows with padding at the end of each, as a browser's buffer may have;
// every pixel differs from its neighbours so an offset or a channel swap shows.
struct StartBuffer {
  int width;
  int height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;

  StartBuffer(int w, int h, std::size_t padding)
      : width(w),
        height(h),
        stride(static_cast<std::size_t>(w) * 4 + padding),
        bytes(stride * static_cast<std::size_t>(h), 0xEE) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 7 + y);
        p[1] = static_cast<std::uint8_t>(y * 11 + 3 * x);
        p[2] = static_cast<std::uint8_t>(x * y + 50);
        p[3] = static_cast<std::uint8_t>(x);  // alpha, which must not matter
      }
    }
  }

  RgbaView View() const { return {bytes.data(), width, height, stride}; }
};

// Paints a black picture as the renderer does: the start picture cut to fit at
// the top left, then the seed, the set-up and the ticks.
void PaintAsRenderer(Picture& picture, std::uint64_t seed, int ticks, const StartBuffer* start) {
  const int width = picture.Width();
  const int height = picture.Height();
  if (start) {
    for (int y = 0; y < std::min(height, start->height); ++y) {
      for (int x = 0; x < std::min(width, start->width); ++x) {
        const std::uint8_t* p =
            &start->bytes[static_cast<std::size_t>(y) * start->stride + static_cast<std::size_t>(x) * 4];
        picture.Row(y)[x] = MakePixel(p[0], p[1], p[2]);
      }
    }
  }
  Randomize(seed);
  PatternEngine engine;
  engine.SetUp(width);
  for (int i = 0; i < ticks; ++i) engine.Tick(picture);
}

TEST(WebSession, PaintsTheRenderersPictureInCanvasByteOrder) {
  struct Case {
    std::uint64_t seed;
    int width;
    int height;
    std::vector<std::uint32_t> slices;  // ticks between two collections
    std::optional<StartBuffer> start;
  };
  const Case cases[] = {
      {1, 64, 48, {0}, std::nullopt},
      {0xFFFFFFFFFFFFFFFFull, 97, 61, {1, 2, 300}, std::nullopt},
      {5, 40, 40, {120, 80}, StartBuffer(61, 25, 12)},  // cut on the right, black below
      {6, 50, 30, {0}, StartBuffer(20, 45, 0)},         // cut below, black on the right
  };
  for (const Case& c : cases) {
    WebSession session;
    ASSERT_EQ(
        session.Start(c.seed, c.width, c.height, c.start ? std::optional(c.start->View()) : std::nullopt),
        StartStatus::Ok);
    int ticks = 0;
    for (std::uint32_t slice : c.slices) {
      session.Tick(slice);
      ticks += static_cast<int>(slice);
      const std::size_t count = session.CollectChanges();
      for (std::size_t i = 0; i < count; ++i) {
        const Rect& r = session.Changes()[i];
        EXPECT_FALSE(r.Empty());
        EXPECT_EQ(Intersection(r, Rect{0, 0, c.width, c.height}), r);
      }
    }
    Picture expected(c.width, c.height);
    PaintAsRenderer(expected, c.seed, ticks, c.start ? &*c.start : nullptr);
    const std::uint8_t* rgba = session.Rgba();
    int differing = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x, rgba += 4) {
        const Pixel p = expected.At(x, y);
        differing += rgba[0] != RedOf(p) || rgba[1] != GreenOf(p) || rgba[2] != BlueOf(p) || rgba[3] != 255;
      }
    }
    EXPECT_EQ(differing, 0) << "seed " << c.seed << ", " << c.width << "x" << c.height;
  }
}

TEST(WebSession, FirstCollectionIsTheWholePicture) {
  WebSession session;
  const StartBuffer start(5, 5, 0);
  ASSERT_EQ(session.Start(3, 20, 10, start.View()), StartStatus::Ok);
  ASSERT_EQ(session.CollectChanges(), 1u);
  EXPECT_EQ(session.Changes()[0], (Rect{0, 0, 20, 10}));
  EXPECT_EQ(session.CollectChanges(), 0u);
}

TEST(WebSession, RefusesBadSizesAndStartPictures) {
  const std::uint8_t pixel[4] = {1, 2, 3, 4};
  struct Case {
    int width;
    int height;
    std::optional<RgbaView> start;
    StartStatus expected;
  };
  const Case cases[] = {
      {0, 10, std::nullopt, StartStatus::BadSize},
      {10, 0, std::nullopt, StartStatus::BadSize},
      {16385, 1, std::nullopt, StartStatus::BadSize},
      {1, 16385, std::nullopt, StartStatus::BadSize},
      {-5, 5, std::nullopt, StartStatus::BadSize},
      {10, 10, RgbaView{nullptr, 1, 1, 4}, StartStatus::BadStart},
      {10, 10, RgbaView{pixel, 0, 1, 4}, StartStatus::BadStart},
      {10, 10, RgbaView{pixel, 1, -1, 4}, StartStatus::BadStart},
      {10, 10, RgbaView{pixel, 2, 1, 4}, StartStatus::BadStart},  // rows shorter than the width
      {10, 10, RgbaView{pixel, 16385, 1, 16385 * 4}, StartStatus::BadStart},
  };
  for (const Case& c : cases) {
    WebSession session;
    ASSERT_EQ(session.Start(1, 8, 8, std::nullopt), StartStatus::Ok);
    EXPECT_EQ(session.Start(1, c.width, c.height, c.start), c.expected) << c.width << "x" << c.height;
    // The old picture stays and goes on.
    EXPECT_TRUE(session.Started());
    EXPECT_EQ(session.Width(), 8);
    session.Tick(5);
    EXPECT_GE(session.CollectChanges(), 1u);
  }
  // Ticking or collecting before any picture is harmless.
  WebSession session;
  EXPECT_FALSE(session.Started());
  session.Tick(5);
  EXPECT_EQ(session.CollectChanges(), 0u);
}

}  // namespace
}  // namespace parqueta::web
