#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "CellParity.h"
#include "Picture.h"
#include "SliderUnit.h"

namespace parqueta {

// The state that gives every point of the picture a colour, its random set-up,
// its slow drift, and the painting of plots.
//
// Up to eight layered grids split the plane into cells; each active layer classes
// a point by the parity of the set bits in its cell coordinates (a two-dimensional
// Thue-Morse pattern) and lends it one of two colour-oscillator triples. The
// combined parity picks the raster mode and whether the contributions are averaged
// or summed with wrap-around.
//
// The fields keep the names the saver's design gives them and are open to the
// window and the tests; SetUp() and Tick() keep them consistent. Every random draw
// comes from the process-wide generator in a fixed order, so a seed fixes the
// picture.
// One plot as a tick chooses it: where its disc goes, in which colour, with
// which pen.
struct Plot {
  int x;
  int y;
  TColor colour;
  TPenMode mode;
};

class PatternEngine {
 public:
  static constexpr int kLayerCapacity = 8;
  static constexpr int kChannels = 3;  // red, green, blue
  static constexpr int kSides = 2;     // 0 where a layer's cell parity is odd, 1 where even
  static constexpr int kColourSliderCount = kLayerCapacity * kChannels * kSides;

  int FOffsetRange = 65536;
  std::array<int, kLayerCapacity> FOffsetX{};
  std::array<int, kLayerCapacity> FOffsetY{};
  std::array<int, kLayerCapacity> FCellWidth{};
  std::array<int, kLayerCapacity> FCellHeight{};
  int FSubTick = 0;
  int FPosPlotMode = 0;  // colour rule for an even total parity: 0 average, 1 sum mod 256
  int FNegPlotMode = 0;  // the same for an odd total parity
  TPenMode FPosPenMode = pmCopy;
  TPenMode FNegPenMode = pmCopy;
  std::array<TSlider, kColourSliderCount> FColourSliders;  // [layer][channel][side], flat
  TSlider FPlotCountSlider;                                // plots per tick, minus 40
  int FLayerCount = 1;
  int FMaxLayers = kLayerCapacity;
  int FCellSizeMean = 1;

  TSlider& ColourSlider(int layer, int channel, int side) {
    return FColourSliders[static_cast<std::size_t>(layer * 6 + channel * 2 + side)];
  }

  // The set-up a saver window runs when it is shown, for a picture this wide.
  void SetUp(int pictureWidth);
  // One tick: the state drifts a little, then a batch of plots is painted. Pacing
  // belongs to the caller, which stops its timer around this call.
  void Tick(Picture& picture);
  // The drift half of a tick; returns how many plots the tick paints (40 to 399).
  int Evolve();

  int RandomOffset() const;
  int RandomCellSize() const;
  static TPenMode RandomPenMode();
  void ReaimPlotCount();
  static void ReaimColour(TSlider& slider);
  void RandomizeOffsets();
  void RandomizeCellSizes();

  void DriftLayerCount();
  void DriftOffsets();
  void DriftCellSizes();
  // Paints count plots at random points with the current state; oscillators are
  // read, never stepped, so their values hold for the whole batch.
  void PaintPlots(Picture& picture, int count);
  // Chooses plots.size() plots for a picture of this size with the current
  // state, drawing from the generator exactly as painting them would.
  void ChoosePlots(int width, int height, std::span<Plot> plots);

  // Centre of the cell-size range for a picture this wide. Pictures narrower than
  // 130 pixels would leave no valid range, so the centre never drops below 1.
  static int CellSizeMeanFor(int pictureWidth);

 private:
  // Kept from tick to tick: which cell parity every column and row has in each
  // layer.
  CellParity columns_;
  CellParity rows_;
};

// Draws one plot as seven horizontal runs centred on (x, y): a rounded disc of 37
// pixels, seven across, clipped to the picture.
void DrawPlotDisc(Picture& picture, int x, int y);

// Nearest integer to sum / count for sum >= 0 and count >= 1, ties to the even one.
int RoundHalfEvenQuotient(int sum, int count);

}  // namespace parqueta
