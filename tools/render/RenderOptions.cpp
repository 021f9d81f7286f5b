#include "RenderOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <limits>

#include "common/Image.h"
#include "common/StdioFile.h"

namespace parqueta {

namespace {

// Stores the option's value, or says what is wrong with it (empty when nothing is).
using StoreValue = std::string (*)(std::string_view value, RenderOptions& options);

struct OptionRow {
  std::string_view name;
  std::string_view valueName;  // empty for a flag
  std::string_view help;
  bool required;
  StoreValue store;  // null for a flag
};

bool IsDecimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits only, with a minus sign where T allows one: no '+', no spaces, no
// trailing characters.
template <typename T>
std::string ParseWhole(std::string_view text, T low, T high, T& out) {
  if (!IsDecimal(text)) return Quoted(text) + " is not a whole number";
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars refuses a minus sign for an unsigned T: that value is below the range too.
  if (error != std::errc{} || stop != end || value < low || value > high) {
    return Quoted(text) + " is out of range (" + std::to_string(low) + " to " +
           std::to_string(high) + ")";
  }
  out = value;
  return {};
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

std::string StoreOut(std::string_view value, RenderOptions& options) {
  if (value.empty()) return "the file name is empty";
  const std::string extension =
      Lowercase(std::filesystem::path(std::string(value)).extension().string());
  if (extension == ".bmp") {
    options.outFormat = ImageFormat::Bmp;
  } else if (extension == ".png") {
    options.outFormat = ImageFormat::Png;
  } else {
    return Quoted(value) + " must end in .bmp or .png";
  }
  options.outPath = value;
  return {};
}

// The help texts spell out these limits.
static_assert(kMaxImageDimension == 16384 && kMaxTicks == 10'000'000);

constexpr std::array<OptionRow, 7> kOptions{{
    {"--width", "W", "picture width in pixels, 1 to 16384", true,
     [](std::string_view value, RenderOptions& options) {
       return ParseWhole(value, 1, kMaxImageDimension, options.width);
     }},
    {"--height", "H", "picture height in pixels, 1 to 16384", true,
     [](std::string_view value, RenderOptions& options) {
       return ParseWhole(value, 1, kMaxImageDimension, options.height);
     }},
    {"--ticks", "N", "engine ticks to run, 0 to 10000000", true,
     [](std::string_view value, RenderOptions& options) {
       return ParseWhole<std::int64_t>(value, 0, kMaxTicks, options.ticks);
     }},
    {"--seed", "S", "seed of the random generator, 0 to 18446744073709551615", true,
     [](std::string_view value, RenderOptions& options) {
       return ParseWhole(value, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(),
                         options.seed);
     }},
    {"--start", "FILE.bmp", "a 24- or 32-bit BMP to start from instead of black, at the top left",
     false,
     [](std::string_view value, RenderOptions& options) -> std::string {
       if (value.empty()) return "the file name is empty";
       options.startPath = std::string(value);
       return {};
     }},
    {"--out", "FILE", "the picture to write; .bmp or .png (any case) chooses the format", true,
     StoreOut},
    {"--help", "", "print this help and exit", false, nullptr},
}};

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

Result<RenderOptions> Fail(std::string message) {
  return Result<RenderOptions>::Fail(std::move(message));
}

}  // namespace

Result<RenderOptions> ParseRenderOptions(std::span<const std::string_view> arguments) {
  RenderOptions options;
  std::array<bool, kOptions.size()> given{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const OptionRow* row = FindOption(argument);
    if (row == nullptr) {
      const std::string what =
          argument.starts_with("-") ? "unknown option " : "unexpected argument ";
      return Fail(what + Quoted(argument));
    }
    if (row->store == nullptr) {
      options = RenderOptions{};
      options.showHelp = true;
      return Result<RenderOptions>::Ok(options);
    }
    const auto index = static_cast<std::size_t>(row - kOptions.data());
    if (given[index]) return Fail(std::string(row->name) + " is given more than once");
    given[index] = true;
    if (i + 1 == arguments.size()) {
      return Fail(std::string(row->name) + " needs a value (" + std::string(row->valueName) +
                  ")");
    }
    const std::string problem = row->store(arguments[++i], options);
    if (!problem.empty()) return Fail(std::string(row->name) + ": " + problem);
  }
  for (std::size_t index = 0; index < kOptions.size(); ++index) {
    if (kOptions[index].required && !given[index]) {
      return Fail(std::string(kOptions[index].name) + " is missing");
    }
  }
  return Result<RenderOptions>::Ok(std::move(options));
}

std::string RenderUsage() {
  std::string synopsis = "Usage: parqueta-render";
  std::string details;
  std::size_t column = 0;
  for (const OptionRow& row : kOptions) {
    column = std::max(column, row.name.size() + 1 + row.valueName.size());
  }
  for (const OptionRow& row : kOptions) {
    std::string usage(row.name);
    if (!row.valueName.empty()) usage.append(1, ' ').append(row.valueName);
    if (row.store != nullptr) synopsis += row.required ? " " + usage : " [" + usage + "]";
    details.append(2, ' ').append(usage).append(column + 2 - usage.size(), ' ');
    details.append(row.help).append(1, '\n');
  }
  return synopsis + "\n       parqueta-render --help\n\n" +
         "Runs the pattern engine on a picture without a window and writes the picture.\n"
         "The same arguments give the same file, byte for byte.\n\nOptions:\n" +
         details;
}

}  // namespace parqueta
