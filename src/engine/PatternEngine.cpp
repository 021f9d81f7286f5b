/*
 * Evolves a random layered pattern and paints it as coloured discs. SetUp draws the whole starting
 * state and has to run before the first Tick. Each Tick first lets Evolve change layers, modes and
 * oscillators by rare random draws, then passes the plot count it returns to PaintPlots. That asks
 * ChoosePlots for batches of points with colour and pen and fills a disc for each. The draws share
 * one generator, so adding, dropping or reordering one changes the picture a seed gives.
 */
#include "PatternEngine.h"

#include <algorithm>
#include <cstdlib>

#include "ExactDivisor.h"
#include "Random.h"

namespace parqueta {

int RoundHalfEvenQuotient(int sum, int count) {
  const int quotient = sum / count;
  const int twiceRemainder = 2 * (sum % count);
  // Doubling the remainder compares it with half of count without fractions: 5 / 2 ties and stays
  // at the even 2, while 7 / 2 ties and goes up from 3 to 4.
  if (twiceRemainder > count) return quotient + 1;
  if (twiceRemainder == count) return quotient + (quotient & 1);
  return quotient;
}

int PatternEngine::CellSizeMeanFor(int pictureWidth) {
  return std::max(1, pictureWidth / 2 - 64);
}

int PatternEngine::RandomOffset() const {
  // Adding 8 before rounding down to a multiple of 8 keeps the offset from being 0: a draw of 0
  // gives 8, a draw of 13 gives 16.
  return ((Random(FOffsetRange - 8) + 8) / 8) * 8;
}

int PatternEngine::RandomCellSize() const {
  const int samples = Random(3) + 1;
  int sum = 0;
  for (int i = 0; i < samples; ++i) sum += Random(2 * FCellSizeMean);
  const int mean = RoundHalfEvenQuotient(sum, samples);
  // The distance from the centre is folded to a positive size, a multiple of 8 and at least 8, so
  // it can serve as a divisor. With a centre of 896, a mean of 1000 gives 104 + 8 = 112.
  return ((std::abs(mean - FCellSizeMean) + 8) / 8) * 8;
}

TPenMode PatternEngine::RandomPenMode() {
  const int r = Random(26);
  if (r >= 6 && r <= 10) return pmMerge;
  if (r >= 11 && r <= 14) return pmMask;
  if (r >= 18 && r <= 19) return pmNop;
  return pmCopy;
}

void PatternEngine::ReaimPlotCount() {
  const int range = Random(360);
  // The low end is drawn from what the range leaves over, so low plus range stays below 360.
  const int low = Random(360 - range);
  FPlotCountSlider.SetMinValueAim(low);
  FPlotCountSlider.SetMaxValueAim(range + low);
}

void PatternEngine::ReaimColour(TSlider& slider) {
  const int range = Random(256);
  const int low = Random(256 - range);
  slider.SetMinValueAim(low);
  slider.SetMaxValueAim(range + low);
}

void PatternEngine::RandomizeOffsets() {
  for (int i = 0; i < FMaxLayers; ++i) {
    FOffsetX[static_cast<std::size_t>(i)] = RandomOffset();
    FOffsetY[static_cast<std::size_t>(i)] = RandomOffset();
  }
}

void PatternEngine::RandomizeCellSizes() {
  for (int i = 0; i < FMaxLayers; ++i) {
    FCellWidth[static_cast<std::size_t>(i)] = RandomCellSize();
    FCellHeight[static_cast<std::size_t>(i)] = RandomCellSize();
  }
}

void PatternEngine::SetUp(int pictureWidth) {
  FMaxLayers = kLayerCapacity;
  FOffsetRange = 65536;
  FSubTick = 0;
  // The cell sizes and offsets drawn below read this mean, FOffsetRange and FMaxLayers, so those
  // are set first.
  FCellSizeMean = CellSizeMeanFor(pictureWidth);

  for (TSlider& slider : FColourSliders) {
    slider = TSlider();
    slider.SetMaxValue(255);
    slider.SetMaxValueAim(255);
    slider.SetXSize(255);
  }

  FLayerCount = Random(FMaxLayers) + 1;
  RandomizeOffsets();
  RandomizeCellSizes();

  FPlotCountSlider = TSlider();
  ReaimPlotCount();
  FPlotCountSlider.SetMinValue(FPlotCountSlider.MinValueAim());
  FPlotCountSlider.SetMaxValue(FPlotCountSlider.MaxValueAim());
  FPlotCountSlider.SetXSize(Random(1000) + 100);

  // The bounds stay at 0 and 255 and only drift toward these aims as the
  // oscillators step; a new phase shows from the first step too.
  for (TSlider& slider : FColourSliders) {
    ReaimColour(slider);
    slider.SetXSizeAim(Random(960) + 64);
    slider.SetX(Random(2048));
  }

  FPosPlotMode = Random(2);
  FNegPlotMode = Random(2);

  FPosPenMode = RandomPenMode();
  FNegPenMode = RandomPenMode();
  // A single redraw makes equal modes rarer but can still repeat them. The loop after it rules out
  // only a pair of pmNop, with which no plot would change a pixel.
  if (FPosPenMode == FNegPenMode) FNegPenMode = RandomPenMode();
  while (FPosPenMode == pmNop && FNegPenMode == pmNop) FPosPenMode = RandomPenMode();
}

void PatternEngine::DriftLayerCount() {
  if (Random(500) != 333) return;
  const int samples = Random(20) + 1;
  int sum = 0;
  for (int i = 0; i < samples; ++i) sum += Random(2 * FMaxLayers - 1);
  int change = RoundHalfEvenQuotient(sum, samples) - (FMaxLayers - 1);
  // A step that would leave 1 to FMaxLayers is turned round: with 8 at most, 7 layers and +3
  // become 4. The clamp below catches a turned step that also leaves the range, as 4 layers and +7
  // do.
  if (FLayerCount + change < 1 || FLayerCount + change > FMaxLayers) change = -change;
  FLayerCount = std::clamp(FLayerCount + change, 1, FMaxLayers);
}

void PatternEngine::DriftOffsets() {
  for (int i = 0; i < FLayerCount; ++i) {
    const auto layer = static_cast<std::size_t>(i);
    if (Random(2001) == 21) FOffsetX[layer] = RandomOffset();
    if (Random(2002) == 22) FOffsetY[layer] = RandomOffset();
  }
}

void PatternEngine::DriftCellSizes() {
  for (int i = 0; i < FLayerCount; ++i) {
    const auto layer = static_cast<std::size_t>(i);
    // Taking the other side's size makes the cells square.
    if (Random(2048) == 17) {
      FCellWidth[layer] = Random(3) == 2 ? FCellHeight[layer] : RandomCellSize();
    }
    if (Random(2048) == 17) {
      // The width may have changed just above, in which case the copy takes the new one.
      FCellHeight[layer] = Random(3) == 2 ? FCellWidth[layer] : RandomCellSize();
    }
  }
}

void PatternEngine::Tick(Picture& picture) { PaintPlots(picture, Evolve()); }

int PatternEngine::Evolve() {
  DriftLayerCount();
  DriftOffsets();
  DriftCellSizes();
  if (Random(2000) == 42) FPosPlotMode = Random(2);
  if (Random(2000) == 24) FNegPlotMode = Random(2);

  // The colour oscillators advance on every fourth tick, and only in active layers.
  if (++FSubTick > 3) {
    FSubTick = 0;
    for (int layer = 0; layer < FLayerCount; ++layer) {
      for (int channel = 0; channel < kChannels; ++channel) {
        for (int side = 0; side < kSides; ++side) {
          TSlider& slider = ColourSlider(layer, channel, side);
          if (Random(500) == 8) ReaimColour(slider);
          if (Random(2020) == 987) slider.SetXSizeAim(Random(960) + 64);
          slider.Step();
        }
      }
    }
  }

  if (Random(500) == 22) ReaimPlotCount();
  if (Random(1999) == 44) FPlotCountSlider.SetXSizeAim(Random(1000) + 100);
  if (Random(534) == 34) FPosPenMode = RandomPenMode();
  if (Random(534) == 43) FNegPenMode = RandomPenMode();
  while (FPosPenMode == pmNop && FNegPenMode == pmNop) FPosPenMode = RandomPenMode();
  FPlotCountSlider.Step();
  return FPlotCountSlider.Value() + 40;
}

namespace {

int Lane(std::uint64_t packed, int lane) {
  return static_cast<int>((packed >> (16 * lane)) & 0xFFFFu);
}

}  // namespace

void PatternEngine::PaintPlots(Picture& picture, int count) {
  // Chosen in batches, then painted: the choice runs in registers and the
  // painting goes straight from one disc's memory to the next.
  std::array<Plot, 400> batch;  // a full-load tick in one batch
  while (count > 0) {
    // Evolve's count fits one batch; a larger count from another caller is split, and zero or less
    // paints nothing. Plots are painted in the order chosen, since overlapping discs depend on it.
    const auto size = static_cast<std::size_t>(std::min(count, static_cast<int>(batch.size())));
    const std::span<Plot> plots(batch.data(), size);
    ChoosePlots(picture.Width(), picture.Height(), plots);
    for (const Plot& plot : plots) {
      picture.SetPenMode(plot.mode);
      picture.SetPenColour(plot.colour);
      picture.FillDisc(plot.x, plot.y);
    }
    count -= static_cast<int>(size);
  }
}

void PatternEngine::ChoosePlots(int width, int height, std::span<Plot> plots) {
  const int layerCount = FLayerCount;
  // Layers beyond the active count are kept in the tables too; activeLayers masks their bits out
  // below.
  columns_.Update(width, FOffsetX, FCellWidth);
  rows_.Update(height, FOffsetY, FCellHeight);

  // What the layers add up to for each pattern of their parities (bit i set where
  // layer i's cell parity is odd), the three channels packed in 16-bit lanes (red
  // lowest): for layers 0-3 from the pattern's low four bits, 4-7 from its high
  // four. Nothing a batch reads changes while it is chosen.
  std::array<std::array<std::uint64_t, kSides>, kLayerCapacity> packed{};
  // Inactive layers keep their zeros here and so add nothing to any sum.
  for (int layer = 0; layer < layerCount; ++layer) {
    for (int side = 0; side < kSides; ++side) {
      for (int channel = 0; channel < kChannels; ++channel) {
        packed[static_cast<std::size_t>(layer)][static_cast<std::size_t>(side)] |=
            static_cast<std::uint64_t>(ColourSlider(layer, channel, side).Value()) << (16 * channel);
      }
    }
  }
  std::array<std::uint64_t, 16> lowLayers{};
  std::array<std::uint64_t, 16> highLayers{};
  for (unsigned pattern = 0; pattern < 16; ++pattern) {
    for (int i = 0; i < 4; ++i) {
      const std::size_t side = (pattern >> i) & 1u ? 0 : 1;
      // Lanes can be added in one go without a carry into the next: eight layers at 255 make 2040,
      // well inside 16 bits.
      lowLayers[pattern] += packed[static_cast<std::size_t>(i)][side];
      highLayers[pattern] += packed[static_cast<std::size_t>(i + 4)][side];
    }
  }
  const auto activeLayers = static_cast<std::uint8_t>((1u << layerCount) - 1u);
  // The second argument must cover the largest total passed to Divide, here eight layers at 255.
  const ExactDivisor byLayerCount(layerCount, 8 * 255);

  Pcg32& generator = ProcessRandom();
  const BoundedDraw drawX(width);
  const BoundedDraw drawY(height);
  for (Plot& plot : plots) {
    const int x = drawX.From(generator);
    const int y = drawY.From(generator);

    // Column bit XOR row bit gives each layer's parity at the point. If layers 0 and 5 are odd,
    // pattern is 0x21, the sum is lowLayers[1] + highLayers[2], and two set bits make the total
    // parity even.
    const auto pattern = static_cast<std::uint8_t>((columns_.At(x) ^ rows_.At(y)) & activeLayers);
    const std::uint64_t sum = lowLayers[pattern & 0xFu] + highLayers[pattern >> 4];
    const bool odd = Parity16(pattern) != 0;
    const TPenMode penMode = odd ? FNegPenMode : FPosPenMode;
    const int plotMode = odd ? FNegPlotMode : FPosPlotMode;
    int rgb[kChannels];
    for (int channel = 0; channel < kChannels; ++channel) {
      const int total = Lane(sum, channel);
      // For two layers giving 200 and 100, the average is 150 and the wrapped sum is 300 - 256 =
      // 44.
      rgb[channel] = plotMode == 0 ? byLayerCount.Divide(total) : total % 256;
    }
    plot = {x, y,
            RGBColour(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                      static_cast<std::uint8_t>(rgb[2])),
            penMode};
  }
}

// Draws with whatever pen colour and mode the picture holds, so the caller sets both first.
void DrawPlotDisc(Picture& picture, int x, int y) { picture.FillDisc(x, y); }

}  // namespace parqueta
