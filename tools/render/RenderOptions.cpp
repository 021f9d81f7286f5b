/*
 * Turns the command line into RenderOptions or one error message, and builds the help text from
 * the same table of options. ParseRenderOptions() looks each argument up in kOptions and lets the
 * row's store function check the value and put it into a Draft. Once all arguments are read it
 * looks for missing required options, and CheckCombination() then applies the rules that involve
 * several options. The first problem found ends the parse. RenderUsage() walks the same rows, so
 * an option added to the table is parsed and listed alike.
 */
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

// What the command line said so far; the video's options are checked against
// --video's format once all are read.
struct Draft {
  RenderOptions options;
  VideoOptions video;
  // Kept as text because its range depends on the format, and --quality may come before --video.
  // It is a view into the arguments, which must outlive the parse.
  std::string_view quality;
};

// Stores the option's value, or says what is wrong with it (empty when nothing is).
using StoreValue = std::string (*)(std::string_view value, Draft& draft);

struct OptionRow {
  std::string_view name;
  std::string_view valueName;  // empty for a flag
  std::string_view help;
  bool required;
  StoreValue store;  // null for a flag
};

// Tells text that is no number from a number too large to store, so that each gets its own
// message. A lone "-" is refused, as nothing is left after the sign.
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
  // Written on success only, so a default already in out survives a bad value.
  out = value;
  return {};
}

// Changes A to Z alone, whatever the locale; other bytes pass through as they are.
std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

std::string StoreOut(std::string_view value, Draft& draft) {
  RenderOptions& options = draft.options;
  if (value.empty()) return "the file name is empty";
  // "Shot.PNG" gives ".png" here, while outPath below keeps the name as it was typed.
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

std::string StoreVideo(std::string_view value, Draft& draft) {
  if (value.empty()) return "the file name is empty";
  // Null means no known extension. Refusing it here is what lets CheckCombination() follow the
  // pointer without a test of its own.
  draft.video.format = FindVideoFormat(value);
  if (draft.video.format == nullptr) return Quoted(value) + " must end in .mp4, .webm or .mkv";
  draft.video.path = value;
  return {};
}

// The help texts spell out these limits.
static_assert(kMaxImageDimension == 16384 && kMaxTicks == 10'000'000);

// A row's position is also its index in the parser's given array, and the order is the one the
// help shows. The array's size must follow the number of rows: a row too many does not compile,
// but one too few leaves an empty row, which an empty argument would match and take for a flag.
constexpr std::array<OptionRow, 11> kOptions{{
    {"--width", "W", "picture width in pixels, 1 to 16384", true,
     [](std::string_view value, Draft& draft) {
       return ParseWhole(value, 1, kMaxImageDimension, draft.options.width);
     }},
    {"--height", "H", "picture height in pixels, 1 to 16384", true,
     [](std::string_view value, Draft& draft) {
       return ParseWhole(value, 1, kMaxImageDimension, draft.options.height);
     }},
    {"--ticks", "N", "engine ticks to run, 0 to 10000000", true,
     [](std::string_view value, Draft& draft) {
       // The type is spelt out because the literal 0 is an int and would clash with the 64-bit
       // target when T is deduced.
       return ParseWhole<std::int64_t>(value, 0, kMaxTicks, draft.options.ticks);
     }},
    {"--seed", "S", "seed of the random generator, 0 to 18446744073709551615", true,
     [](std::string_view value, Draft& draft) {
       // The upper limit is the type's own maximum, so 18446744073709551616 is caught by the
       // overflow error of from_chars, not by the comparison.
       return ParseWhole(value, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(),
                         draft.options.seed);
     }},
    {"--start", "FILE.bmp", "a 24- or 32-bit BMP to start from instead of black, at the top left",
     false,
     [](std::string_view value, Draft& draft) -> std::string {
       if (value.empty()) return "the file name is empty";
       draft.options.startPath = std::string(value);
       return {};
     }},
    {"--out", "FILE",
     "the picture after the last tick: .bmp or .png (any case);\n"
     "needed unless --video is given",
     false, StoreOut},
    {"--video", "FILE", "a video of the render: .mp4, .webm or .mkv (any case)", false,
     StoreVideo},
    {"--fps", "F", "frames a second the video plays at, 1 to 240 (default 25)", false,
     [](std::string_view value, Draft& draft) {
       return ParseWhole(value, kMinFps, kMaxFps, draft.video.fps);
     }},
    {"--every", "K",
     "a frame every K ticks (default 1), a multiple of which --ticks\n"
     "must be: frame i (from 0) is the picture after (i+1)*K ticks",
     false,
     [](std::string_view value, Draft& draft) {
       return ParseWhole<std::int64_t>(value, 1, kMaxTicks, draft.video.every);
     }},
    {"--quality", "Q", "the codec's own quality number, lower is better (see below)", false,
     [](std::string_view value, Draft& draft) -> std::string {
       draft.quality = value;
       return {};
     }},
    {"--help", "", "print this help and exit", false, nullptr},
}};

// Matches whole names, so "--width=5" is unknown. The result points into kOptions, and callers
// subtract its start to get the row's index.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

Result<RenderOptions> Fail(std::string message) {
  return Result<RenderOptions>::Fail(std::move(message));
}

bool Given(std::span<const bool> given, std::string_view name) {
  // The name must be one from the table: FindOption() gives null for others, and the subtraction
  // would then mean nothing.
  return given[static_cast<std::size_t>(FindOption(name) - kOptions.data())];
}

// The rules between options, once each value is known to be fine on its own.
std::string CheckCombination(std::span<const bool> given, Draft& draft) {
  // Runs after every value has passed its own check, so the format is set whenever --video was
  // given. On success it moves the video's options into the result; without --video they are left
  // out.
  const bool video = Given(given, "--video");
  if (!video && !Given(given, "--out")) return "--out is missing (or give --video, or both)";
  for (const std::string_view name : {"--fps", "--every", "--quality"}) {
    if (!video && Given(given, name)) return std::string(name) + " needs --video";
  }
  if (!video) return {};

  VideoOptions& options = draft.video;
  const VideoFormat& format = *options.format;
  // The default goes in first, and ParseWhole() replaces it only with a valid number.
  options.quality = format.qualityDefault;
  if (Given(given, "--quality")) {
    if (!format.hasQuality) {
      return "--quality: " + std::string(format.extension) + " is lossless and has no quality";
    }
    const std::string problem =
        ParseWhole(draft.quality, format.qualityBest, format.qualityWorst, options.quality);
    if (!problem.empty()) {
      return "--quality: " + problem + " for " + std::string(format.extension);
    }
  }
  const std::int64_t ticks = draft.options.ticks;
  // Catches --ticks 0 too, which the remainder test below would let through because 0 is a
  // multiple of everything. With --every 25, 100 ticks make four frames, while 110 would leave ten
  // ticks after the last one.
  if (ticks < options.every) {
    return "--video needs at least one frame: --ticks (" + std::to_string(ticks) +
           ") is less than --every (" + std::to_string(options.every) + ")";
  }
  if (ticks % options.every != 0) {
    return "--ticks (" + std::to_string(ticks) + ") is not a multiple of --every (" +
           std::to_string(options.every) + ")";
  }
  draft.options.video = std::move(options);
  return {};
}

}  // namespace

// The arguments must come without the program's name, since the first is already looked up as an
// option.
Result<RenderOptions> ParseRenderOptions(std::span<const std::string_view> arguments) {
  Draft draft;
  std::array<bool, kOptions.size()> given{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const OptionRow* row = FindOption(argument);
    if (row == nullptr) {
      const std::string what =
          argument.starts_with("-") ? "unknown option " : "unexpected argument ";
      return Fail(what + Quoted(argument));
    }
    // --help ends the parse at once: an error before it is still reported, but nothing after it is
    // read and no required option is asked for.
    if (row->store == nullptr) {
      RenderOptions help;
      help.showHelp = true;
      return Result<RenderOptions>::Ok(std::move(help));
    }
    const auto index = static_cast<std::size_t>(row - kOptions.data());
    if (given[index]) return Fail(std::string(row->name) + " is given more than once");
    given[index] = true;
    // Must come before the ++i below, which would otherwise read past the last argument.
    if (i + 1 == arguments.size()) {
      return Fail(std::string(row->name) + " needs a value (" + std::string(row->valueName) +
                  ")");
    }
    // The next argument is the value whatever it looks like: "--ticks --seed" complains that
    // "--seed" is not a whole number, and a file name may begin with a dash.
    const std::string problem = row->store(arguments[++i], draft);
    if (!problem.empty()) return Fail(std::string(row->name) + ": " + problem);
  }
  // Waits until all is read, as the options may come in any order.
  for (std::size_t index = 0; index < kOptions.size(); ++index) {
    if (kOptions[index].required && !given[index]) {
      return Fail(std::string(kOptions[index].name) + " is missing");
    }
  }
  if (std::string problem = CheckCombination(given, draft); !problem.empty()) {
    return Fail(std::move(problem));
  }
  return Result<RenderOptions>::Ok(std::move(draft.options));
}

// Builds the synopsis and the option list in one pass over the table, then adds the video formats
// and the exit statuses.
std::string RenderUsage() {
  constexpr std::size_t kLineWidth = 79;
  const std::string program = "Usage: parqueta-render";
  std::string synopsis = program;
  std::size_t lineStart = 0;
  std::string details;
  std::size_t column = 0;
  for (const OptionRow& row : kOptions) {
    // The widest entry sets the column: "--start FILE.bmp" has 16 characters, so help texts begin
    // after 2 + 16 + 2 = 20. The continuation lines below get the same 20 blanks.
    column = std::max(column, row.name.size() + 1 + row.valueName.size());
  }
  const std::string continuation = "\n" + std::string(column + 4, ' ');
  for (const OptionRow& row : kOptions) {
    std::string usage(row.name);
    if (!row.valueName.empty()) usage.append(1, ' ').append(row.valueName);
    if (row.store != nullptr) {
      const std::string word = row.required ? usage : "[" + usage + "]";
      // The extra 1 is the blank before the word. A word that would pass the width moves whole to
      // a new line, so "[--fps F]" is never split at its blank.
      if (synopsis.size() - lineStart + 1 + word.size() > kLineWidth) {
        synopsis += "\n";
        // Set before the indent is added, so that the indent counts towards the new line's width.
        lineStart = synopsis.size();
        synopsis.append(program.size(), ' ');
      }
      synopsis.append(1, ' ').append(word);
    }
    details.append(2, ' ').append(usage).append(column + 2 - usage.size(), ' ');
    for (const char c : row.help) {
      if (c == '\n') {
        details += continuation;
      } else {
        details += c;
      }
    }
    details.append(1, '\n');
  }

  std::string video =
      "\nVideo: the extension of --video chooses the container and codec. A frame is\n"
      "encoded as soon as it is painted, so memory does not grow with the length.\n"
      "The file appears whole or not at all: it is written under a temporary name\n"
      "beside it, which an error removes; so does a signal that stops the render\n"
      "(see the exit statuses below).\n";
  for (const VideoFormat& format : VideoFormats()) {
    // Pads the extension to six characters, so the summaries line up at column 8 like the eight
    // blanks further down. An extension longer than six would make this unsigned subtraction wrap.
    video.append("  ").append(format.extension).append(6 - format.extension.size(), ' ');
    video.append(format.summary).append("; ");
    if (format.hasQuality) {
      video += "--quality " + std::to_string(format.qualityBest) + " to " +
               std::to_string(format.qualityWorst) + " (CRF), default " +
               std::to_string(format.qualityDefault);
    } else {
      video += "no --quality";
    }
    video += format.padsToEven
                 ? ";\n        an odd width or height gets one more column or row, a copy of the last\n"
                 : format.hasQuality ? "; any size\n" : ";\n        any size\n";
  }
  // 16512 x 16256 is 268419072, just below the limit; one more row at 16384 wide makes 268435584,
  // just above it. The text is fixed, so it must be changed by hand if the checks behind it
  // change.
  video +=
      "FFmpeg takes frames with (width + 128) x (height + 128) below 268435456 (up to\n"
      "16384 x 16128, or 16128 x 16384): larger pictures are refused before rendering.\n"
      "Above 1920 x 1088 the encoders look fewer frames ahead, so that memory grows\n"
      "about with the size; a video that would need more memory than is available\n"
      "(MemAvailable, or ulimit -v where lower) is refused before rendering too, with\n"
      "both figures. .mp4 and .webm are tagged BT.709 (primaries, transfer, matrix)\n"
      "in limited range, .mkv BT.709 primaries with the sRGB transfer.\n";
#ifndef PARQUETA_HAVE_VIDEO
  video += "This build of parqueta-render has no video support: --video fails.\n";
#endif
  const std::string statuses =
      "\nExit status: 0 when all was written; 1 when a file could not be read or\n"
      "written; 2 for a bad argument, or a size refused before rendering; 128 + the\n"
      "signal's number when a signal stopped the render, which removes the video's\n"
      "temporary file first: 129 SIGHUP (terminal closed), 130 SIGINT (Ctrl-C),\n"
      "131 SIGQUIT (Ctrl-\\), 141 SIGPIPE, 143 SIGTERM. A signal ignored when the\n"
      "render starts (nohup) stays ignored; the same signal twice ends it at once.\n";
  return synopsis + "\n       parqueta-render --help\n\n" +
         "Runs the pattern engine on a picture without a window and writes the picture,\n"
         "a video of it, or both. The same arguments give the same picture, byte for byte.\n\n"
         "Options:\n" +
         details + video + statuses;
}

}  // namespace parqueta
