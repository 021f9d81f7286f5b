// The tick's cost at full load against floors that only paint discs.
//
// Painting scattered dots on a full-screen picture is bound by memory latency, so
// the figure that matters is the ratio BM_Tick / BM_RawDiscs from one run on one
// machine, not the absolute times. BM_RawDiscs paints the discs of recorded
// full-load ticks with plain stores (no clipping, no change records);
// BM_DiscFloor paints random discs through the picture. Run:
// build/release/bench/parqueta-bench
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/PatternEngine.h"
#include "engine/Random.h"
#include "shell/AreaMerge.h"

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

// The plots of many full-load ticks, as the engine chose them, tick by tick.
std::vector<std::vector<Plot>> RecordFullLoadTicks(int ticks) {
  PatternEngine engine = FullLoadEngine();
  std::vector<std::vector<Plot>> recorded;
  for (int i = 0; i < ticks; ++i) {
    std::vector<Plot> plots(static_cast<std::size_t>(engine.Evolve()));
    engine.ChoosePlots(kWidth, kHeight, plots);
    recorded.push_back(std::move(plots));
    PinFullLoad(engine);
  }
  return recorded;
}

// The changed areas of many full-load ticks, as a picture records them.
std::vector<std::vector<Rect>> RecordFullLoadAreas(int ticks) {
  Picture picture(kWidth, kHeight);
  PatternEngine engine = FullLoadEngine();
  std::vector<std::vector<Rect>> recorded;
  for (int i = 0; i < ticks; ++i) {
    engine.Tick(picture);
    recorded.emplace_back(picture.ChangedRects().begin(), picture.ChangedRects().end());
    picture.ForgetChanges();
    PinFullLoad(engine);
  }
  return recorded;
}

// A tick's areas merged for a surface that counts a request as range(0) pixels
// and takes at most range(1) of them; the counters give what goes out.
void BM_AreaMerge(benchmark::State& state) {
  const auto ticks = RecordFullLoadAreas(64);
  const PresentCost cost{state.range(0), static_cast<std::size_t>(state.range(1))};
  AreaMerger merger;
  std::size_t next = 0;
  double areasIn = 0, areasOut = 0, pixelsIn = 0, pixelsOut = 0, rowsOut = 0;
  for (auto _ : state) {
    const auto merged = merger.Merge(ticks[next], cost);
    benchmark::DoNotOptimize(merged.data());
    areasIn += static_cast<double>(ticks[next].size());
    areasOut += static_cast<double>(merged.size());
    for (const Rect& r : ticks[next]) pixelsIn += static_cast<double>(r.Area());
    for (const Rect& r : merged) pixelsOut += static_cast<double>(r.Area());
    for (const Rect& r : merged) rowsOut += r.Height();
    next = (next + 1) % ticks.size();
  }
  const auto perTick = benchmark::Counter::kAvgIterations;
  state.counters["areas_in"] = benchmark::Counter(areasIn, perTick);
  state.counters["areas_out"] = benchmark::Counter(areasOut, perTick);
  state.counters["pixels_in"] = benchmark::Counter(pixelsIn, perTick);
  state.counters["pixels_out"] = benchmark::Counter(pixelsOut, perTick);
  state.counters["rows_out"] = benchmark::Counter(rowsOut, perTick);
}
BENCHMARK(BM_AreaMerge)->Args({0, 1024})->Args({1000, 1024})->Args({2000, 1024})->Args({4000, 1024})->Args({8000, 1024})->Args({16000, 1024})->Args({2000, 256})->Args({32000, 64})->Args({2000, 64})->Args({2000, 16});

// The floor: the same 37 pixels per disc written with plain stores into a
// buffer with a margin as wide as a disc's radius, so nothing needs clipping.
void BM_RawDiscs(benchmark::State& state) {
  constexpr int kRadius = Picture::kDiscRadius;
  constexpr std::ptrdiff_t kStride = kWidth + 2 * kRadius;
  std::vector<Pixel> buffer(static_cast<std::size_t>(kStride * (kHeight + 2 * kRadius)));
  Pixel* const origin = buffer.data() + kRadius * kStride + kRadius;
  const auto ticks = RecordFullLoadTicks(256);
  std::size_t next = 0;
  std::int64_t painted = 0;
  for (auto _ : state) {
    for (const Plot& plot : ticks[next]) {
      const Pixel pen = PixelFromColour(plot.colour);
      Pixel* row = origin + (plot.y - kRadius) * kStride + plot.x;
      for (const int half : Picture::kDiscHalfWidths) {
        for (int dx = -half; dx <= half; ++dx) {
          switch (plot.mode) {
            case pmCopy: row[dx] = pen; break;
            case pmMerge: row[dx] |= pen; break;
            case pmMask: row[dx] &= pen; break;
            case pmNop: break;
          }
        }
        row += kStride;
      }
    }
    painted += static_cast<std::int64_t>(ticks[next].size());
    next = (next + 1) % ticks.size();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(painted);
}
BENCHMARK(BM_RawDiscs);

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

void BM_Evolve(benchmark::State& state) {
  PatternEngine engine = FullLoadEngine();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.Evolve());
    PinFullLoad(engine);
  }
}
BENCHMARK(BM_Evolve);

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
