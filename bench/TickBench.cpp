// The tick's cost at full load against a floor that only paints discs.
//
// Painting scattered dots on a full-screen picture is bound by memory latency, so
// the figure that matters is the ratio BM_Tick / BM_DiscFloor from one run on one
// machine, not the absolute times. Run: build/release/bench/parqueta-bench
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace parqueta {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFullLoadPlots = 399;

// An engine with all eight layers active and the plot count pinned at its maximum.
void PinFullLoad(PatternEngine& engine) {
  engine.FLayerCount = 8;
  TSlider& plots = engine.FPlotCountSlider;
  plots.SetMaxValueAim(kFullLoadPlots - 40);
  plots.SetMinValueAim(kFullLoadPlots - 40);
  plots.SetMaxValue(kFullLoadPlots - 40);
  plots.SetMinValue(kFullLoadPlots - 40);
}

PatternEngine FullLoadEngine() {
  Randomize(2024);
  PatternEngine engine;
  engine.SetUp(kWidth);
  PinFullLoad(engine);
  return engine;
}

void BM_Tick(benchmark::State& state) {
  Picture picture(kWidth, kHeight);
  PatternEngine engine = FullLoadEngine();
  for (auto _ : state) {
    engine.Tick(picture);
    picture.ForgetChanges();
    PinFullLoad(engine);
  }
  state.SetItemsProcessed(state.iterations() * kFullLoadPlots);
}
BENCHMARK(BM_Tick);

void BM_DiscFloor(benchmark::State& state) {
  struct Disc {
    int x, y;
    TColor colour;
    TPenMode mode;
  };
  // Many batches, so each pass paints discs at places the cache has not just seen,
  // as a real tick does; one repeated batch would stay in the cache and flatter it.
  constexpr int kBatches = 256;
  Picture picture(kWidth, kHeight);
  Pcg32 generator;
  generator.Seed(2024);
  std::vector<Disc> discs;
  for (int i = 0; i < kBatches * kFullLoadPlots; ++i) {
    discs.push_back({generator.Below(kWidth), generator.Below(kHeight), generator.Next() & 0xFFFFFFu,
                     static_cast<TPenMode>(generator.Below(3))});
  }
  std::size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFullLoadPlots; ++i) {
      const Disc& disc = discs[next++];
      picture.SetPenMode(disc.mode);
      picture.SetPenColour(disc.colour);
      DrawPlotDisc(picture, disc.x, disc.y);
    }
    if (next == discs.size()) next = 0;
    picture.ForgetChanges();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFullLoadPlots);
}
BENCHMARK(BM_DiscFloor);

void BM_PaintPlots(benchmark::State& state) {
  Picture picture(kWidth, kHeight);
  PatternEngine engine = FullLoadEngine();
  const int plots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine.PaintPlots(picture, plots);
    picture.ForgetChanges();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintPlots)->Arg(40)->Arg(100)->Arg(200)->Arg(399)->Complexity(benchmark::oN);

void BM_SliderValue(benchmark::State& state) {
  TSlider slider;
  slider.SetMaxValue(255);
  slider.SetXSize(255);
  for (auto _ : state) {
    slider.Step();
    benchmark::DoNotOptimize(slider.Value());
  }
}
BENCHMARK(BM_SliderValue);

}  // namespace
}  // namespace parqueta

BENCHMARK_MAIN();
