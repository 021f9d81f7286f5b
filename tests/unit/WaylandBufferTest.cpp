#include <gtest/gtest.h>

#include "platform/wayland/WaylandAreaList.h"
#include "platform/wayland/WaylandBufferPlan.h"

namespace parqueta::wayland {
namespace {

TEST(WaylandBufferPlan, BufferIsTheOutputsRealPixels) {
  struct Case {
    SurfaceSize logical;
    int outputScale;
    std::uint32_t fractional120;
    SurfaceSize outputPixels;  // the output's current mode as the user sees it; 0x0: unknown
    BufferPlan expected;
  };
  const Case cases[] = {
      {{1920, 1080}, 1, 0, {1920, 1080}, {{1920, 1080}, 1, false}},
      // An integer scale: the buffer scale, logical size times the scale.
      {{960, 540}, 2, 0, {1920, 1080}, {{1920, 1080}, 2, false}},
      {{640, 360}, 3, 0, {}, {{1920, 360 * 3}, 3, false}},
      // A compositor that reports no scale (0) draws at one pixel a unit.
      {{800, 600}, 0, 0, {}, {{800, 600}, 1, false}},
      // Fractional: 1.5 of 1280x720 is 1920x1080 through the viewport, buffer scale 1.
      {{1280, 720}, 2, 180, {1920, 1080}, {{1920, 1080}, 1, true}},
      // 1.25 of 1229 is 1536.25; of 691, 863.75: rounded half away from zero.
      {{1229, 691}, 2, 150, {}, {{1536, 864}, 1, true}},
      // Exactly half a pixel rounds up: 1.5 * 3 = 4.5 -> 5.
      {{3, 1}, 1, 180, {}, {{5, 2}, 1, true}},
      // Scale 1.5 where the compositor only tells the integer scale above it
      // (sway 1.7): the mode's pixels through the viewport, not 2x the logical
      // size for the compositor to shrink.
      {{853, 480}, 2, 0, {1280, 720}, {{1280, 720}, 1, true}},
      // The same on an output turned a quarter: its pixels come turned.
      {{480, 853}, 2, 0, {720, 1280}, {{720, 1280}, 1, true}},
      // Scale 0.5, told as 1: fewer pixels than logical units.
      {{2560, 1440}, 1, 0, {1280, 720}, {{1280, 720}, 1, true}},
      // Without the mode (or without a viewporter) the integer scale is all there is.
      {{853, 480}, 2, 0, {}, {{1706, 960}, 2, false}},
      // A surface of another shape than its output does not span it: its
      // pixels are not the output's.
      {{800, 300}, 1, 0, {1920, 1080}, {{800, 300}, 1, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlanBuffer(c.logical, c.outputScale, c.fractional120, c.outputPixels), c.expected)
        << c.logical.width << "x" << c.logical.height << " scale " << c.outputScale << " fractional "
        << c.fractional120 << " output " << c.outputPixels.width << "x" << c.outputPixels.height;
  }
}

TEST(WaylandBufferPlan, PointerPositionsBecomePixels) {
  EXPECT_EQ(LogicalToPixel(10.0, 960, 1920), 20);
  EXPECT_EQ(LogicalToPixel(10.75, 960, 1920), 21);
  EXPECT_EQ(LogicalToPixel(100.5, 1280, 1920), 150);
  EXPECT_EQ(LogicalToPixel(7.9, 800, 800), 7);
  // Just outside the surface (a pointer grab's edge) stays outside.
  EXPECT_EQ(LogicalToPixel(-0.5, 800, 800), -1);
}

TEST(WaylandAreaList, KeepsAreasUntilTheBoundThenFoldsThemIntoOne) {
  AreaList list;
  list.Add(Rect{0, 0, 0, 5});  // empty: nothing to send
  EXPECT_TRUE(list.Empty());
  for (int i = 0; i < static_cast<int>(AreaList::kMaxAreas); ++i) list.Add(Rect{i, 2 * i, i + 1, 2 * i + 1});
  EXPECT_EQ(list.Areas().size(), AreaList::kMaxAreas);
  const int last = static_cast<int>(AreaList::kMaxAreas);
  list.Add(Rect{last, 0, last + 3, 1});
  ASSERT_EQ(list.Areas().size(), 1u);
  EXPECT_EQ(list.Areas()[0], (Rect{0, 0, last + 3, 2 * (last - 1) + 1}));
  // However long nothing takes them, the list stays one rectangle.
  for (int i = 0; i < 10000; ++i) list.Add(Rect{5, 5, 6, 6});
  EXPECT_LE(list.Areas().size(), AreaList::kMaxAreas);
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace parqueta::wayland
