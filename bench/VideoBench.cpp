// Frames a second of parqueta-render's videos at 1920 x 1080, and where the
// time goes: the engine's ticks against the conversion and the encoder (and
// the container, which costs little beside them).
//
// One iteration is one frame at one tick a frame, as `--video` writes it by
// default. The counters: fps (frames a second of wall time), engine_share and
// encoder_share (parts of the wall time spent in the engine's tick and in the
// writer's call), and cpu_ms_per_frame (the process's processor time over all
// its threads, which other work on a busy machine inflates less than the wall
// time). Encoders with threads of their own (x264, libvpx) keep working while
// the engine ticks, so the two shares may add up to less than 1.
// Run: build/release/bench/parqueta-video-bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "render/VideoFormat.h"
#include "render/VideoWriter.h"

namespace parqueta {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_VideoFrame(benchmark::State& state, const char* extension) {
  using Clock = std::chrono::steady_clock;
  const VideoFormat& format = *FindVideoFormat("frames" + std::string(extension));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("parqueta-video-bench" + std::string(extension));
  auto opened = VideoWriter::Open({.path = path,
                                   .format = &format,
                                   .width = kWidth,
                                   .height = kHeight,
                                   .fps = 25,
                                   .quality = format.qualityDefault});
  if (!opened.Succeeded()) {
    state.SkipWithError(opened.Error().c_str());
    return;
  }
  VideoWriter& writer = *opened.Value();
  Picture picture(kWidth, kHeight);
  Randomize(20261216);
  PatternEngine engine;
  engine.SetUp(kWidth);

  Clock::duration engineTime{};
  Clock::duration writerTime{};
  const Clock::time_point started = Clock::now();
  const std::clock_t processorStarted = std::clock();
  for (auto _ : state) {
    const Clock::time_point beforeTick = Clock::now();
    engine.Tick(picture);
    picture.ForgetChanges();
    const Clock::time_point beforeWrite = Clock::now();
    if (const Outcome written = writer.Write(picture); !written.Succeeded()) {
      state.SkipWithError(written.Error().c_str());
      break;
    }
    engineTime += beforeWrite - beforeTick;
    writerTime += Clock::now() - beforeWrite;
  }
  // The frames still inside the encoder belong to the run too.
  const Clock::time_point beforeFinish = Clock::now();
  const Outcome finished = writer.Finish();
  writerTime += Clock::now() - beforeFinish;
  const std::chrono::duration<double> wall = Clock::now() - started;
  const double processorSeconds =
      static_cast<double>(std::clock() - processorStarted) / CLOCKS_PER_SEC;
  if (!finished.Succeeded()) state.SkipWithError(finished.Error().c_str());
  std::filesystem::remove(path);

  const double seconds = wall.count();
  state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
  state.counters["engine_share"] = std::chrono::duration<double>(engineTime).count() / seconds;
  state.counters["encoder_share"] = std::chrono::duration<double>(writerTime).count() / seconds;
  state.counters["cpu_ms_per_frame"] =
      processorSeconds * 1000 / static_cast<double>(state.iterations());
}

// 250 frames: ten seconds of video, long enough for the encoders' look-ahead.
BENCHMARK_CAPTURE(BM_VideoFrame, mp4, ".mp4")
    ->Iterations(250)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoFrame, mkv, ".mkv")
    ->Iterations(250)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoFrame, webm, ".webm")
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace parqueta

BENCHMARK_MAIN();
