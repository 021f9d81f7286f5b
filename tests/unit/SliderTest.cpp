/*
 * Checks a slider whose value follows a sine between two bounds while the bounds and the period
 * creep toward their aims. Step() advances the phase and works out the value afresh, so a written
 * phase shows in Value() only after the next step, whereas a written value reads back at once.
 * Tests that need a known phase build their slider through SliderAtPhase, which parks it one step
 * early and steps once.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/SliderUnit.h"

namespace parqueta {
namespace {

// Steps until the phase is `phase`, with a fixed period and bounds that stay put.
TSlider SliderAtPhase(int minValue, int maxValue, int period, int phase) {
  TSlider slider;
  slider.SetMinValueAim(minValue);
  slider.SetMaxValueAim(maxValue);
  slider.SetMinValue(minValue);
  slider.SetMaxValue(maxValue);
  slider.SetXSize(period);
  slider.SetXSizeAim(period);
  // The period has to be set first, because SetX reduces the phase by the current one: 254 written
  // under the default period of 100 would become 54. Adding the period keeps phase 0 from going
  // negative: with period 4 it writes 3, and the step wraps to 0.
  slider.SetX((phase - 1 + period) % period);
  slider.Step();
  return slider;
}

TEST(Slider, NewSliderHasItsDefaults) {
  TSlider slider;
  EXPECT_EQ(slider.Value(), 0);
  EXPECT_EQ(slider.MinValue(), 0);
  EXPECT_EQ(slider.MaxValue(), 100);
  EXPECT_EQ(slider.MinValueAim(), 0);
  EXPECT_EQ(slider.MaxValueAim(), 100);
  EXPECT_EQ(slider.XSize(), 100);
  EXPECT_EQ(slider.XSizeAim(), 100);
  EXPECT_EQ(slider.X(), 0);
}

TEST(Slider, BoundWritesKeepTheOrder) {
  TSlider raised;
  raised.SetMinValue(150);
  EXPECT_EQ(raised.MinValue(), 150);
  EXPECT_EQ(raised.MaxValue(), 150);

  TSlider lowered;
  lowered.SetMaxValue(-5);
  EXPECT_EQ(lowered.MinValue(), -5);
  EXPECT_EQ(lowered.MaxValue(), -5);

  TSlider aims;
  aims.SetMinValueAim(300);
  EXPECT_EQ(aims.MaxValueAim(), 300);
  // The maximum aim drops below the minimum aim of 300 here, so it drags that one down with it.
  aims.SetMaxValueAim(-1);
  EXPECT_EQ(aims.MinValueAim(), -1);
  EXPECT_EQ(aims.MaxValueAim(), -1);
}

TEST(Slider, BoundWritesLeaveThePositionAlone) {
  // The middle of the first of 101 levels, mapped onto 256 levels, is level 1.
  TSlider slider;
  slider.SetMaxValue(255);
  EXPECT_EQ(slider.Value(), 1);
}

TEST(Slider, SingleLevelReadsItForEveryPhase) {
  TSlider slider = SliderAtPhase(7, 7, 64, 0);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(slider.Value(), 7) << "phase " << slider.X();
    slider.Step();
  }
}

TEST(Slider, ValueAtLevelBoundaries) {
  struct Case {
    int minValue, maxValue, period, phase, expected;
  };
  // The expected value is the minimum plus floor((sine + 1) / 2 * levels), where levels is maximum
  // - minimum + 1. With period 4, phases 0, 1 and 3 give sines 0, 1 and -1.
  const Case cases[] = {
      {0, 255, 4, 1, 255},  // sine exactly 1: the cap keeps it at the top level
      {0, 255, 4, 0, 128},  // floor(0.5 * 256)
      {0, 255, 4, 3, 0},    // sine -1
      {0, 9, 4, 0, 4},      // 0.5 / 0.1 lands just below 5 in extended precision
      {-8, 7, 4, 0, 0},     // 0.5 * 16 levels is exact: the middle level
      {-10, 9, 4, 0, -1},   // 0.5 / 0.05 lands just below 10
  };
  for (const Case& c : cases) {
    const TSlider slider = SliderAtPhase(c.minValue, c.maxValue, c.period, c.phase);
    EXPECT_EQ(slider.X(), c.phase);
    EXPECT_EQ(slider.Value(), c.expected)
        << "bounds " << c.minValue << ".." << c.maxValue << " phase " << c.phase;
  }
}

TEST(Slider, SweepsTheQuantisedSine) {
  TSlider slider = SliderAtPhase(0, 255, 255, 0);
  // Starting from the opposite extremes forces the sweep to reach both ends. No phase of 255 hits
  // the peak exactly, but phase 64 gives about 255.998 of 256 levels, which floors to 255.
  int lowest = 255, highest = 0;
  for (int i = 0; i < 255; ++i) {
    slider.Step();
    lowest = std::min(lowest, slider.Value());
    highest = std::max(highest, slider.Value());
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 255);
}

TEST(Slider, StepMovesBoundsAndPeriodOneUnitTowardTheirAims) {
  TSlider slider;
  slider.SetMaxValue(255);
  slider.SetMinValueAim(10);
  slider.SetMaxValueAim(200);
  slider.SetXSize(255);
  slider.SetXSizeAim(250);

  slider.Step();
  EXPECT_EQ(slider.MinValue(), 1);
  EXPECT_EQ(slider.MaxValue(), 254);
  EXPECT_EQ(slider.XSize(), 254);

  // The maximum has furthest to go, 255 - 200 = 55 steps, one of them already taken. The minimum
  // arrives after 10 and the period after 5, and both must then hold still.
  for (int i = 1; i < 55; ++i) slider.Step();
  EXPECT_EQ(slider.MinValue(), 10);
  EXPECT_EQ(slider.MaxValue(), 200);
  EXPECT_EQ(slider.XSize(), 250);

  slider.Step();
  EXPECT_EQ(slider.MaxValue(), 200);
  EXPECT_EQ(slider.XSize(), 250);
}

TEST(Slider, PhaseWrites) {
  struct Case {
    int period, written, expected;
  };
  // The sign is dropped before the remainder is taken: -300 becomes 300 mod 255 = 45, where
  // wrapping would give 210.
  const Case cases[] = {
      {255, -300, 45},
      {255, 300, 45},
      {100, INT_MIN, 48},  // 2^31 mod 100, with no overflow on the way
      {100, INT_MAX, 47},
  };
  for (const Case& c : cases) {
    TSlider slider;
    slider.SetXSize(c.period);
    slider.SetX(c.written);
    EXPECT_EQ(slider.X(), c.expected) << c.written;
  }
}

TEST(Slider, PhaseWriteShowsOnlyFromTheNextStep) {
  TSlider slider = SliderAtPhase(0, 255, 4, 0);
  const int before = slider.Value();
  slider.SetX(1);
  EXPECT_EQ(slider.Value(), before);
  // The step moves on from the written phase, so phase 1 and its value of 255 are skipped.
  slider.Step();
  EXPECT_EQ(slider.X(), 2);
  EXPECT_EQ(slider.Value(), 128);  // sine of pi, a hair above zero
}

TEST(Slider, ValueWriteReadsBackInsideTheBoundsAndClampsOutside) {
  for (const auto& [low, high] : {std::pair{0, 255}, {0, 9}, {-100, 359}, {5, 5}}) {
    TSlider slider;
    slider.SetMinValue(low);
    slider.SetMaxValue(high);
    for (int v = low; v <= high; ++v) {
      slider.SetValue(v);
      ASSERT_EQ(slider.Value(), v) << low << ".." << high;
    }
    slider.SetValue(high + 1000);
    EXPECT_EQ(slider.Value(), high);
    slider.SetValue(low - 1000);
    EXPECT_EQ(slider.Value(), low);
  }
}

}  // namespace
}  // namespace parqueta
