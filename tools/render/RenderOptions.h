#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/PictureFile.h"
#include "common/Result.h"
#include "render/VideoFormat.h"

namespace parqueta {

// The most ticks one render may ask for; beyond it a typo, not a picture.
constexpr std::int64_t kMaxTicks = 10'000'000;

// Frames a second a video may play at: from a slow slide show to a fast monitor.
constexpr int kMinFps = 1;
constexpr int kMaxFps = 240;
// One tick a frame at 25 frames a second is the saver's own speed (a tick every 40 ms).
constexpr int kDefaultFps = 25;

struct VideoOptions {
  std::string path;
  const VideoFormat* format = nullptr;  // from path's extension
  int fps = kDefaultFps;
  std::int64_t every = 1;  // ticks between frames; ticks is a multiple of it
  int quality = 0;         // on the format's own scale; 0 where it has none
};

struct RenderOptions {
  bool showHelp = false;  // when set, nothing else was read
  int width = 0;
  int height = 0;
  std::int64_t ticks = 0;
  std::uint64_t seed = 0;
  std::optional<std::string> startPath;  // a BMP to start from instead of black
  std::string outPath;                       // empty when only a video is asked for
  ImageFormat outFormat = ImageFormat::Bmp;  // from outPath's extension
  std::optional<VideoOptions> video;

  std::int64_t Frames() const { return video ? ticks / video->every : 0; }
};

// Reads the command line after the program name. The error names the argument
// at fault.
Result<RenderOptions> ParseRenderOptions(std::span<const std::string_view> arguments);

// The text --help prints, made from the same table the parser reads.
std::string RenderUsage();

}  // namespace parqueta
