#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/PictureFile.h"
#include "common/Result.h"

namespace parqueta {

// The most ticks one render may ask for; beyond it a typo, not a picture.
constexpr std::int64_t kMaxTicks = 10'000'000;

struct RenderOptions {
  bool showHelp = false;  // when set, nothing else was read
  int width = 0;
  int height = 0;
  std::int64_t ticks = 0;
  std::uint64_t seed = 0;
  std::optional<std::string> startPath;  // a BMP to start from instead of black
  std::string outPath;
  ImageFormat outFormat = ImageFormat::Bmp;  // from outPath's extension
};

// Reads the command line after the program name. The error names the argument
// at fault.
Result<RenderOptions> ParseRenderOptions(std::span<const std::string_view> arguments);

// The text --help prints, made from the same table the parser reads.
std::string RenderUsage();

}  // namespace parqueta
