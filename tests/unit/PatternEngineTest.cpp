/*
 * Tests the pattern engine in three ways: ranges of its random state over many draws, hand-worked
 * colours of single plots, and pixel comparison with a slow painter that follows the plot rules
 * directly. All of it rests on one shared random generator, which Randomize resets and which
 * SetUp, drifting and painting draw from. A test therefore seeds first, then sets up, then ticks
 * or paints, and two runs can be compared only if they draw in the same order. Many tests
 * overwrite engine fields after SetUp to force a layer count or a grid.
 */
#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace parqueta {
namespace {

// With both ends of the range equal, the slider reads this value wherever its position is.
void SetConstant(TSlider& slider, int value) {
  slider.SetMinValue(value);
  slider.SetMaxValue(value);
}

TEST(PatternEngine, RoundingSendsTiesToEven) {
  struct Case {
    int sum, count, expected;
  };
  // The ties are the halves: 5/2 = 2.5 goes down to 2 and 7/2 = 3.5 up to 4, and likewise 50/20
  // and 70/20. The thirds are no ties and go to the nearest whole number, as 4/3 to 1 and 5/3 to
  // 2.
  const Case cases[] = {{0, 1, 0}, {5, 2, 2}, {7, 2, 4}, {3, 2, 2}, {1, 3, 0},
                        {2, 3, 1}, {4, 3, 1}, {5, 3, 2}, {30, 20, 2}, {50, 20, 2}, {70, 20, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEvenQuotient(c.sum, c.count), c.expected) << c.sum << "/" << c.count;
  }
}

TEST(PatternEngine, SetUpFillsAConsistentState) {
  // The pairs fit (width - 128) / 2 with a floor of 1: 800 gives 672 / 2 = 336 and 1920 gives 1792
  // / 2 = 896, while 129 and narrower would come to 0 or less.
  const std::pair<int, int> widthsAndMeans[] = {{800, 336}, {1920, 896}, {130, 1}, {129, 1}, {64, 1}, {1, 1}};
  for (const auto& [width, mean] : widthsAndMeans) {
    // One SetUp is a single random sample, so each width is tried with forty seeds.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
      Randomize(seed);
      PatternEngine engine;
      engine.SetUp(width);
      SCOPED_TRACE(testing::Message() << "width " << width << " seed " << seed);
      ASSERT_EQ(engine.FCellSizeMean, mean);
      EXPECT_EQ(engine.FMaxLayers, 8);
      EXPECT_EQ(engine.FSubTick, 0);
      EXPECT_GE(engine.FLayerCount, 1);
      EXPECT_LE(engine.FLayerCount, 8);
      for (int i = 0; i < 8; ++i) {
        const auto layer = static_cast<std::size_t>(i);
        for (int offset : {engine.FOffsetX[layer], engine.FOffsetY[layer]}) {
          EXPECT_EQ(offset % 8, 0);
          EXPECT_GE(offset, 8);
          EXPECT_LE(offset, 65536 - 8);
        }
        // For the narrow widths the mean is 1, so the upper bound is 9 and the only multiple of 8
        // left is 8 itself.
        for (int size : {engine.FCellWidth[layer], engine.FCellHeight[layer]}) {
          EXPECT_EQ(size % 8, 0);
          EXPECT_GE(size, 8);
          EXPECT_LE(size, mean + 8);
        }
      }
      for (const TSlider& slider : engine.FColourSliders) {
        EXPECT_EQ(slider.MinValue(), 0);
        EXPECT_EQ(slider.MaxValue(), 255);
        EXPECT_EQ(slider.XSize(), 255);
        // The aims are where the range is heading, and they are drawn at random, so only their
        // limits can be checked. The current range above is fixed at 0 to 255.
        EXPECT_GE(slider.MinValueAim(), 0);
        EXPECT_LE(slider.MaxValueAim(), 255);
        EXPECT_GE(slider.XSizeAim(), 64);
        EXPECT_LT(slider.XSizeAim(), 1024);
        EXPECT_LT(slider.X(), 255);
        // The value is 1 at whichever starting position was drawn. The near-black first ticks
        // tested further down depend on it.
        EXPECT_EQ(slider.Value(), 1);
      }
      const TSlider& plots = engine.FPlotCountSlider;
      // Unlike the colours, the plot count starts with its range already at its aims.
      EXPECT_EQ(plots.MinValue(), plots.MinValueAim());
      EXPECT_EQ(plots.MaxValue(), plots.MaxValueAim());
      EXPECT_GE(plots.MinValue(), 0);
      EXPECT_LE(plots.MaxValue(), 359);
      EXPECT_GE(plots.XSize(), 100);
      EXPECT_LT(plots.XSize(), 1100);
      // With a no-op pen for both parities nothing would be painted at all.
      EXPECT_FALSE(engine.FPosPenMode == pmNop && engine.FNegPenMode == pmNop);
    }
  }
}

TEST(PatternEngine, RandomGeneratorsStayInTheirRanges) {
  Randomize(5);
  PatternEngine engine;
  engine.SetUp(800);
  std::map<TPenMode, int> modes;
  // This is 1000 times 26, so the expected counts are 15000, 5000, 4000 and 2000. The seed is
  // fixed, so a run either passes or fails the same way each time.
  const int draws = 26000;
  for (int i = 0; i < draws; ++i) {
    const int offset = engine.RandomOffset();
    ASSERT_TRUE(offset >= 8 && offset <= 65528 && offset % 8 == 0) << offset;
    const int size = engine.RandomCellSize();
    ASSERT_TRUE(size >= 8 && size <= 344 && size % 8 == 0) << size;
    ++modes[PatternEngine::RandomPenMode()];
  }
  // 15, 5, 4 and 2 of every 26 draws.
  const std::pair<TPenMode, int> odds[] = {{pmCopy, 15}, {pmMerge, 5}, {pmMask, 4}, {pmNop, 2}};
  for (const auto& [mode, parts] : odds) {
    EXPECT_NEAR(modes[mode], draws / 26 * parts, 200) << "mode " << int{mode};
  }
  // The lookups above add a missing mode to the map with a count of 0, so this catches only a
  // fifth mode. A missing one fails the count check instead.
  EXPECT_EQ(modes.size(), 4u);
}

TEST(PatternEngine, ReaimingKeepsAimsOrderedInRange) {
  Randomize(11);
  PatternEngine engine;
  engine.SetUp(800);
  for (int i = 0; i < 5000; ++i) {
    engine.ReaimPlotCount();
    ASSERT_GE(engine.FPlotCountSlider.MinValueAim(), 0);
    ASSERT_LE(engine.FPlotCountSlider.MinValueAim(), engine.FPlotCountSlider.MaxValueAim());
    ASSERT_LE(engine.FPlotCountSlider.MaxValueAim(), 359);
    // The arguments are layer, channel and side, so this is the last slider of the last layer.
    TSlider& slider = engine.ColourSlider(7, 2, 1);
    PatternEngine::ReaimColour(slider);
    ASSERT_GE(slider.MinValueAim(), 0);
    ASSERT_LE(slider.MinValueAim(), slider.MaxValueAim());
    ASSERT_LE(slider.MaxValueAim(), 255);
  }
}

TEST(PatternEngine, LayerCountDriftsWithinItsRange) {
  Randomize(21);
  PatternEngine engine;
  engine.SetUp(800);
  int changes = 0;
  for (int start = 1; start <= 8; ++start) {
    for (int i = 0; i < 20000; ++i) {
      // Put back before each call, so that every call is a separate trial from the same count and
      // both ends of the range get their share.
      engine.FLayerCount = start;
      engine.DriftLayerCount();
      ASSERT_GE(engine.FLayerCount, 1);
      ASSERT_LE(engine.FLayerCount, 8);
      // Adds 1 when the count moved and 0 when it did not.
      changes += engine.FLayerCount != start;
    }
  }
  // About one call in 500 draws a change, and most of those are not zero.
  EXPECT_GT(changes, 100);
  // There are 8 * 20000 = 160000 calls, so about 320 draw a change. The limits leave room for the
  // draws that come to zero and for chance.
  EXPECT_LT(changes, 400);
}

TEST(PatternEngine, OnlyActiveLayersDrift) {
  Randomize(99);
  PatternEngine engine;
  engine.SetUp(1920);
  engine.FLayerCount = 3;
  // A full copy serves as the baseline for the active and the idle layers alike.
  const PatternEngine before = engine;
  bool squared = false;
  // Drifts are rare, so it takes this many rounds for each of the three active layers to have
  // moved in all four fields.
  for (int i = 0; i < 100000; ++i) {
    engine.DriftOffsets();
    engine.DriftCellSizes();
    // Looked at after every round, because a later drift can make the sides differ again.
    for (int layer = 0; layer < 3; ++layer)
      squared |= engine.FCellWidth[static_cast<std::size_t>(layer)] ==
                 engine.FCellHeight[static_cast<std::size_t>(layer)];
  }
  for (std::size_t layer = 0; layer < 8; ++layer) {
    const bool active = layer < 3;
    // Comparing with the flag checks both directions at once: layers 0 to 2 must have changed and
    // layers 3 to 7 must not.
    EXPECT_EQ(engine.FOffsetX[layer] != before.FOffsetX[layer], active) << layer;
    EXPECT_EQ(engine.FOffsetY[layer] != before.FOffsetY[layer], active) << layer;
    EXPECT_EQ(engine.FCellWidth[layer] != before.FCellWidth[layer], active) << layer;
    EXPECT_EQ(engine.FCellHeight[layer] != before.FCellHeight[layer], active) << layer;
    EXPECT_EQ(engine.FCellWidth[layer] % 8, 0);
  }
  EXPECT_TRUE(squared) << "taking the other side's size makes square cells";
}

TEST(PatternEngine, ColourOscillatorsStepEveryFourthTickInActiveLayersOnly) {
  Randomize(3);
  PatternEngine engine;
  engine.SetUp(200);
  engine.FLayerCount = 2;
  Picture picture(200, 100);
  // Copied after the layer count is set and before the first tick, so it holds the positions that
  // the fourth tick steps from.
  const PatternEngine before = engine;
  for (int tick = 1; tick <= 3; ++tick) {
    engine.Tick(picture);
    for (std::size_t i = 0; i < engine.FColourSliders.size(); ++i)
      ASSERT_EQ(engine.FColourSliders[i].X(), before.FColourSliders[i].X()) << "tick " << tick;
  }
  const int layers = engine.FLayerCount;  // a rare drift could have changed it
  engine.Tick(picture);
  EXPECT_EQ(engine.FSubTick, 0);
  for (int layer = 0; layer < 8; ++layer) {
    for (int n = 0; n < 6; ++n) {
      // Each layer owns six sliders in a row, three channels for each of two sides, so layer 1 has
      // 6 to 11.
      const auto i = static_cast<std::size_t>(layer * 6 + n);
      // A position wraps at the slider's size of 255, so 254 is followed by 0.
      const int expected = layer < layers ? (before.FColourSliders[i].X() + 1) % 255
                                          : before.FColourSliders[i].X();
      EXPECT_EQ(engine.FColourSliders[i].X(), expected) << "layer " << layer;
    }
  }
}

TEST(PatternEngine, FirstTicksPaintNearBlackGreys) {
  // Until the colour oscillators first step, every channel reads 1: an average of
  // 1 or a sum equal to the layer count.
  Randomize(17);
  PatternEngine engine;
  engine.SetUp(320);
  Picture picture(320, 200);
  // Three ticks is the most that can be run here, as the fourth steps the oscillators.
  for (int tick = 0; tick < 3; ++tick) engine.Tick(picture);
  int painted = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Pixel p = picture.At(x, y);
      ASSERT_TRUE(RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p)) << x << "," << y;
      ASSERT_LE(RedOf(p), 8);
      // Counted so that the test cannot pass on a picture left entirely black.
      painted += p != 0;
    }
  }
  EXPECT_GT(painted, 0);
}

// One layer's grid set so that the point (0, 0) falls in cell (cellX, cellY).
struct LayerSetting {
  // The cell is (0 - offset) / size, so the signs turn round: offset -8 with size 8 gives cell 1,
  // and offset 16 gives cell -2.
  int offsetX, cellWidth, offsetY, cellHeight;
};

struct PlotCase {
  const char* name;
  std::vector<LayerSetting> layers;
  std::vector<std::array<int, 6>> values;  // per layer: side 0 RGB, side 1 RGB
  int plotMode;                            // for both parities
  Pixel expected;
};

// The picture is a single pixel, so whatever position the engine draws for the plot, it is (0, 0).
// The grid and colours set up at random are replaced by the case's own for the layers in use.
Pixel PaintOnePlot(const PlotCase& c) {
  Randomize(1);
  PatternEngine engine;
  engine.SetUp(1);
  engine.FLayerCount = static_cast<int>(c.layers.size());
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    engine.FOffsetX[i] = c.layers[i].offsetX;
    engine.FCellWidth[i] = c.layers[i].cellWidth;
    engine.FOffsetY[i] = c.layers[i].offsetY;
    engine.FCellHeight[i] = c.layers[i].cellHeight;
    for (int side = 0; side < 2; ++side)
      for (int channel = 0; channel < 3; ++channel)
        SetConstant(engine.ColourSlider(static_cast<int>(i), channel, side),
                    c.values[i][static_cast<std::size_t>(side * 3 + channel)]);
  }
  engine.FPosPlotMode = engine.FNegPlotMode = c.plotMode;
  // Copy for an even total parity, merge for an odd one, over a mid-grey pixel.
  engine.FPosPenMode = pmCopy;
  // The two pens leave different traces on the grey: a copy removes it, while a merge keeps its
  // 0x80 bit. The result thus shows which parity was found.
  engine.FNegPenMode = pmMerge;
  Picture picture(1, 1);
  picture.Row(0)[0] = MakePixel(0x80, 0x80, 0x80);
  engine.PaintPlots(picture, 1);
  return picture.At(0, 0);
}

TEST(PatternEngine, PlotColourFollowsTheLayersParity) {
  const std::array<int, 6> distinct = {10, 20, 30, 40, 50, 60};
  const std::array<int, 6> full = {255, 255, 255, 255, 255, 255};
  const Pixel evenSide = MakePixel(40, 50, 60);                    // side 1, copied
  // An odd number of bits picks side 0 and the merging pen, so 10, 20 and 30 come out as 138, 148
  // and 158.
  const Pixel oddSide = MakePixel(10 | 0x80, 20 | 0x80, 30 | 0x80);  // side 0, merged
  // The sums behind the larger cases: eight layers of 255 make 2040, which is 255 averaged and
  // 2040 - 1792 = 248 wrapped. In the two-layer cases red is 301, giving 150 averaged and 45
  // wrapped. Their 15 and 3 bits add up to 18, so the copying pen is used.
  const PlotCase cases[] = {
      // cx = -8 div 8 = -1 (sixteen 1 bits), cy = -4 div 8 = 0 (truncated toward zero)
      {"cx -1, cy 0: 16 bits, even", {{8, 8, 4, 8}}, {distinct}, 0, evenSide},
      {"cx 1, cy 2: 2 bits, even", {{-8, 8, -16, 8}}, {distinct}, 0, evenSide},
      {"cx 1, cy 3: 3 bits, odd", {{-8, 8, -24, 8}}, {distinct}, 0, oddSide},
      {"cx -2, cy 0: 15 bits, odd", {{16, 8, 0, 8}}, {distinct}, 1, oddSide},
      {"eight full layers averaged", std::vector<LayerSetting>(8, {8, 8, 4, 8}),
       std::vector<std::array<int, 6>>(8, full), 0, MakePixel(255, 255, 255)},
      {"eight full layers summed wrap at 256", std::vector<LayerSetting>(8, {8, 8, 4, 8}),
       std::vector<std::array<int, 6>>(8, full), 1, MakePixel(248, 248, 248)},
      // Two odd layers make an even total; each layer still uses its own odd side.
      {"two layers averaged", {{16, 8, 0, 8}, {-8, 8, -24, 8}},
       {{100, 0, 7, 1, 1, 1}, {201, 255, 8, 1, 1, 1}}, 0, MakePixel(150, 127, 7)},
      {"two layers summed", {{16, 8, 0, 8}, {-8, 8, -24, 8}},
       {{100, 0, 7, 1, 1, 1}, {201, 255, 8, 1, 1, 1}}, 1, MakePixel(45, 255, 15)},
  };
  for (const PlotCase& c : cases) EXPECT_EQ(PaintOnePlot(c), c.expected) << c.name;
}

// The plots painted the plain way, straight from their rules: the engine's
// batch painting must give exactly the same picture.
void ReferencePaintPlots(PatternEngine& engine, Picture& picture, int count) {
  for (int n = 0; n < count; ++n) {
    // Column before row: the engine takes its draws in this order, and swapping the two would move
    // every plot.
    const int x = Random(picture.Width());
    const int y = Random(picture.Height());
    int red = 0, green = 0, blue = 0, total = 0;
    for (int i = 0; i < engine.FLayerCount; ++i) {
      const auto layer = static_cast<std::size_t>(i);
      // The division truncates toward zero, so points less than one cell to either side of the
      // offset share cell 0.
      const int cx = (x - engine.FOffsetX[layer]) / engine.FCellWidth[layer];
      const int cy = (y - engine.FOffsetY[layer]) / engine.FCellHeight[layer];
      // Only the low 16 bits count, so -1 has sixteen ones and -2 has fifteen.
      const int bits = std::popcount(static_cast<unsigned>(cx) & 0xFFFFu) +
                       std::popcount(static_cast<unsigned>(cy) & 0xFFFFu);
      // The side comes from this layer's own bits, whereas pen and plot mode below come from the
      // total over all layers.
      const int side = bits % 2 == 1 ? 0 : 1;
      red += engine.ColourSlider(i, 0, side).Value();
      green += engine.ColourSlider(i, 1, side).Value();
      blue += engine.ColourSlider(i, 2, side).Value();
      total += bits;
    }
    const bool odd = total % 2 == 1;
    picture.SetPenMode(odd ? engine.FNegPenMode : engine.FPosPenMode);
    if ((odd ? engine.FNegPlotMode : engine.FPosPlotMode) == 0) {
      red /= engine.FLayerCount, green /= engine.FLayerCount, blue /= engine.FLayerCount;
    } else {
      red %= 256, green %= 256, blue %= 256;
    }
    picture.SetPenColour(RGBColour(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                   static_cast<std::uint8_t>(blue)));
    // Row offset, first and last column of each run. The lengths are 3, 5, 7, 7, 7, 5 and 3.
    const int rows[7][3] = {{-3, -1, 1}, {-2, -2, 2}, {-1, -3, 3}, {0, -3, 3}, {1, -3, 3}, {2, -2, 2}, {3, -1, 1}};
    for (const auto& [dy, first, last] : rows) {
      picture.MoveTo(x + first, y + dy);
      // One past the last column, because LineTo leaves out its end point.
      picture.LineTo(x + last + 1, y + dy);
    }
  }
}

TEST(PatternEngine, BatchPaintingMatchesThePlainRules) {
  struct Case {
    int width, height, ticks;
    std::uint64_t seed;
  };
  // The sizes range from wider than tall to a single pixel, where every disc is cut off on all
  // sides. The smaller ones get more ticks.
  const Case cases[] = {{1920, 1080, 300, 1}, {320, 200, 3000, 2}, {64, 48, 3000, 3},
                        {17, 300, 1000, 4},   {1, 1, 200, 5},      {3000, 40, 300, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " seed " << c.seed);
    Picture fast(c.width, c.height), plain(c.width, c.height);

    Randomize(c.seed);
    PatternEngine engine;
    engine.SetUp(c.width);
    // SetUp draws its own layer count. Starting from all eight exercises every layer, though
    // drifting may lower the count later.
    engine.FLayerCount = 8;
    for (int t = 0; t < c.ticks; ++t) engine.Tick(fast);

    // The same seed again, so the reference sees the same draws as the engine did.
    Randomize(c.seed);
    PatternEngine reference;
    reference.SetUp(c.width);
    reference.FLayerCount = 8;
    // Evolve advances the engine and returns how many plots to paint. It is an argument, so its
    // draws are finished before the first plot position is drawn, which is the order the
    // comparison needs.
    for (int t = 0; t < c.ticks; ++t) ReferencePaintPlots(reference, plain, reference.Evolve());

    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(fast.At(x, y), plain.At(x, y)) << x << "," << y;
  }
}

// One engine painting pictures of other sizes in turn (a window resized, a
// monitor changed) works out its columns and rows for each size again.
TEST(PatternEngine, PaintingAnotherSizeMatchesThePlainRules) {
  Picture fastWide(300, 120), fastTall(90, 260), plainWide(300, 120), plainTall(90, 260);
  Randomize(11);
  PatternEngine engine;
  engine.SetUp(300);
  engine.FLayerCount = 8;
  // Every third tick goes to the tall picture, so the size changes on two ticks out of three and
  // columns or rows kept from the last size would show.
  for (int t = 0; t < 400; ++t) engine.Tick(t % 3 == 0 ? fastTall : fastWide);
  Randomize(11);
  PatternEngine reference;
  reference.SetUp(300);
  reference.FLayerCount = 8;
  for (int t = 0; t < 400; ++t) ReferencePaintPlots(reference, t % 3 == 0 ? plainTall : plainWide, reference.Evolve());
  // Pairs of pointers, so that the pictures are compared in place and not copied.
  for (const auto& [fast, plain] : {std::pair{&fastWide, &plainWide}, std::pair{&fastTall, &plainTall}}) {
    for (int y = 0; y < fast->Height(); ++y)
      for (int x = 0; x < fast->Width(); ++x) ASSERT_EQ(fast->At(x, y), plain->At(x, y)) << x << "," << y;
  }
}

std::uint64_t Fingerprint(const Picture& picture) {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // A whole pixel is folded in at each step, where the standard form takes one byte, so a
      // stock routine gives other numbers. The row-by-row order is part of the result as well.
      hash ^= picture.At(x, y);
      hash *= 1099511628211ULL;
    }
  }
  return hash;
}

TEST(PatternEngine, SeedFixesThePicture) {
  // Guards the order of every random draw: any change to it changes these.
  struct Case {
    int width, height, ticks;
    std::uint64_t seed, fingerprint;
  };
  // The fingerprints are recorded results and cannot be worked out by hand. A mismatch prints the
  // new value in hex, in the same form as here.
  const Case cases[] = {
      {320, 200, 500, 42, 0xd0736228b04aa6c1},
      {800, 600, 100, 86399999, 0x3dc251d5553357aa},
  };
  for (const Case& c : cases) {
    Randomize(c.seed);
    PatternEngine engine;
    engine.SetUp(c.width);
    Picture picture(c.width, c.height);
    for (int t = 0; t < c.ticks; ++t) engine.Tick(picture);
    EXPECT_EQ(Fingerprint(picture), c.fingerprint) << std::hex << Fingerprint(picture);
  }
}

}  // namespace
}  // namespace parqueta
