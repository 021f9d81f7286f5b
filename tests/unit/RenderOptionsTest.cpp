/*
 * Checks how a command line becomes render options, without running the renderer or touching a
 * file. Most cases start from one valid argument list, and small helpers replace, drop or append
 * options, so a case differs from a good command line only where it means to. Accepted lines are
 * checked field by field; refused ones run through one parameterized test that looks for a piece
 * of the error message. Since the base list has 1000 ticks, the expected frame counts and the
 * --every messages depend on that number.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/RenderOptions.h"

namespace parqueta {
namespace {

using Arguments = std::vector<std::string_view>;

// The arguments are views that do not own their text, so whatever is passed must outlive the call;
// the tests use string literals.
Result<RenderOptions> Parse(const Arguments& arguments) { return ParseRenderOptions(arguments); }

// Must stay a flat list of option and value pairs: With steps through it two at a time and would
// read past the end if the count were odd.
const Arguments kValid = {"--width", "640",    "--height", "480",   "--ticks",
                          "1000",    "--seed", "42",       "--out", "a.bmp"};

// kValid with one option's value replaced, or the option left out when value is null.
Arguments With(std::string_view option, const char* value) {
  // Builds a new list and leaves kValid alone. An option that kValid lacks changes nothing, so
  // With("--start", nullptr) is simply a copy.
  Arguments arguments;
  for (std::size_t i = 0; i < kValid.size(); i += 2) {
    if (kValid[i] != option) {
      arguments.insert(arguments.end(), {kValid[i], kValid[i + 1]});
    } else if (value != nullptr) {
      // An empty string is still a value and is passed on, which is how the tests for '' and empty
      // file names are made; only null drops the pair.
      arguments.insert(arguments.end(), {kValid[i], value});
    }
  }
  return arguments;
}

// Also covers the accepted ends of the ranges: width 1, height 16384, 0 ticks, and 2^64 - 1 as the
// seed, which would not fit a signed 64-bit number.
TEST(RenderOptionsTest, ReadsEveryOptionInAnyOrder) {
  const auto parsed = Parse({"--out", "dir/pic.png", "--seed", "18446744073709551615", "--ticks",
                             "0", "--start", "screen.bmp", "--height", "16384", "--width", "1"});
  // Ends the test on failure, because the lines below read a value that a failed result does not
  // have.
  ASSERT_TRUE(parsed.Succeeded()) << parsed.Error();
  const RenderOptions& options = parsed.Value();
  EXPECT_FALSE(options.showHelp);
  EXPECT_EQ(options.width, 1);
  EXPECT_EQ(options.height, 16384);
  EXPECT_EQ(options.ticks, 0);
  EXPECT_EQ(options.seed, 18446744073709551615u);
  EXPECT_EQ(options.startPath, "screen.bmp");
  EXPECT_EQ(options.outPath, "dir/pic.png");
  EXPECT_EQ(options.outFormat, ImageFormat::Png);
}

TEST(RenderOptionsTest, StartIsOptionalAndTicksReachTheLimit) {
  const auto parsed = Parse(With("--ticks", "10000000"));
  ASSERT_TRUE(parsed.Succeeded()) << parsed.Error();
  // A missing --start must stay distinguishable from an empty path, which is an error of its own.
  EXPECT_FALSE(parsed.Value().startPath.has_value());
  EXPECT_EQ(parsed.Value().ticks, kMaxTicks);
}

// Only the last extension counts: a.png.bmp is a BMP, and the dot in the folder name x.d plays no
// part.
TEST(RenderOptionsTest, ExtensionChoosesTheFormatInAnyCase) {
  const struct {
    const char* out;
    ImageFormat format;
  } cases[] = {{"a.bmp", ImageFormat::Bmp},
               {"A.BMP", ImageFormat::Bmp},
               {"a.png.bmp", ImageFormat::Bmp},
               {"x.d/a.Png", ImageFormat::Png}};
  for (const auto& c : cases) {
    const auto parsed = Parse(With("--out", c.out));
    ASSERT_TRUE(parsed.Succeeded()) << c.out << ": " << parsed.Error();
    EXPECT_EQ(parsed.Value().outFormat, c.format) << c.out;
  }
}

// kValid with --video instead of --out, then the rest.
Arguments Video(const char* file, const Arguments& more = {}) {
  // Dropping --out first shows that --video alone is enough output; a case that wants both passes
  // --out in more.
  Arguments arguments = With("--out", nullptr);
  arguments.insert(arguments.end(), {"--video", file});
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The default quality depends on the format: 20 for .mp4, 31 for .webm, and 0 for .mkv. Rows that
// leave out --fps or --every expect 25 and 1.
TEST(RenderOptionsTest, ReadsTheVideoOptionsWithTheirDefaults) {
  const struct {
    Arguments arguments;
    const char* extension;
    int fps;
    std::int64_t every;
    int quality;
    bool out;
  } cases[] = {
      {Video("clip.mp4"), ".mp4", 25, 1, 20, false},
      {Video("d/clip.WebM", {"--fps", "240", "--every", "5", "--quality", "63"}), ".webm", 240, 5, 63,
       false},
      {Video("clip.webm"), ".webm", 25, 1, 31, false},
      {Video("clip.mkv", {"--fps", "1", "--every", "1000"}), ".mkv", 1, 1000, 0, false},
      {Video("x.mp4", {"--quality", "0", "--out", "a.png"}), ".mp4", 25, 1, 0, true},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.arguments);
    ASSERT_TRUE(parsed.Succeeded()) << c.extension << ": " << parsed.Error();
    const RenderOptions& options = parsed.Value();
    ASSERT_TRUE(options.video.has_value());
    // The extension comes from the matched format, not from the file name, so clip.WebM gives
    // .webm.
    EXPECT_EQ(options.video->format->extension, c.extension);
    EXPECT_EQ(options.video->fps, c.fps);
    EXPECT_EQ(options.video->every, c.every);
    EXPECT_EQ(options.video->quality, c.quality);
    // One frame per --every ticks of the base list's 1000: every 5 gives 200 frames, every 1000
    // gives a single one.
    EXPECT_EQ(options.Frames(), 1000 / c.every);
    // Without --out the path stays empty, which tells a video-only run from one that also writes a
    // picture.
    EXPECT_EQ(options.outPath.empty(), !c.out);
  }
  EXPECT_FALSE(Parse(kValid).Value().video.has_value());
}

// The second line lacks height, ticks, seed and output, so asking for help must win over the check
// for missing options.
TEST(RenderOptionsTest, HelpNeedsNothingElse) {
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"--width", "5", "--help"}}) {
    const auto parsed = Parse(arguments);
    ASSERT_TRUE(parsed.Succeeded()) << parsed.Error();
    EXPECT_TRUE(parsed.Value().showHelp);
  }
}

struct BadCase {
  Arguments arguments;
  std::string expected;  // the message must contain this
};

class RenderOptionsRejectsTest : public ::testing::TestWithParam<BadCase> {};

// Shown by GoogleTest when a case fails. The brackets make empty values and leading spaces
// visible, as in [--width] [ 12].
void PrintTo(const BadCase& c, std::ostream* out) {
  for (const std::string_view argument : c.arguments) *out << "[" << argument << "] ";
}

// Takes the first list by value, so appending does not alter kValid. Nothing is replaced: adding
// --seed again yields two of them, which is what the repeated option case needs.
Arguments Plus(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Text that is no number and a number too large get different messages, so 99999999999999999999,
// beyond even 64 bits, must be reported as out of range. A seed of -1 must be refused and not wrap
// round to 2^64 - 1. For --every 1001 both complaints would hold, as 1000 is neither large enough
// nor a multiple, and the "less than" one must come first. With --every 3, 1000 ticks leave a
// remainder of 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderOptionsRejectsTest,
    ::testing::Values(
        BadCase{{}, "--width is missing"}, BadCase{With("--width", nullptr), "--width is missing"},
        BadCase{With("--height", nullptr), "--height is missing"},
        BadCase{With("--ticks", nullptr), "--ticks is missing"},
        BadCase{With("--seed", nullptr), "--seed is missing"},
        BadCase{With("--out", nullptr), "--out is missing"},
        BadCase{Plus(kValid, {"--colour", "red"}), "unknown option '--colour'"},
        BadCase{Plus(kValid, {"extra"}), "unexpected argument 'extra'"},
        BadCase{Plus(kValid, {"--seed", "42"}), "--seed is given more than once"},
        BadCase{Plus(With("--start", nullptr), {"--start"}), "--start needs a value"},
        BadCase{With("--width", "12x"), "--width: '12x' is not a whole number"},
        BadCase{With("--width", ""), "--width: '' is not a whole number"},
        BadCase{With("--width", " 12"), "--width: ' 12' is not a whole number"},
        BadCase{With("--width", "+12"), "--width: '+12' is not a whole number"},
        BadCase{With("--height", "0x10"), "--height: '0x10' is not a whole number"},
        BadCase{With("--ticks", "-"), "--ticks: '-' is not a whole number"},
        BadCase{With("--width", "0"), "--width: '0' is out of range (1 to 16384)"},
        BadCase{With("--height", "16385"), "--height: '16385' is out of range"},
        BadCase{With("--height", "99999999999999999999"),
                "--height: '99999999999999999999' is out of range"},
        BadCase{With("--ticks", "-1"), "--ticks: '-1' is out of range (0 to 10000000)"},
        BadCase{With("--ticks", "10000001"), "--ticks: '10000001' is out of range"},
        BadCase{With("--seed", "-1"), "--seed: '-1' is out of range"},
        BadCase{With("--seed", "18446744073709551616"),
                "--seed: '18446744073709551616' is out of range"},
        BadCase{With("--out", "a.jpg"), "--out: 'a.jpg' must end in .bmp or .png"},
        BadCase{With("--out", "bmp"), "--out: 'bmp' must end in .bmp or .png"},
        BadCase{With("--out", "a.bmp.tmp"), "--out: 'a.bmp.tmp' must end in .bmp or .png"},
        BadCase{With("--out", ""), "--out: the file name is empty"},
        BadCase{Plus(kValid, {"--start", ""}), "--start: the file name is empty"},
        BadCase{Plus(kValid, {"--fps", "30"}), "--fps needs --video"},
        BadCase{Plus(kValid, {"--every", "2"}), "--every needs --video"},
        BadCase{Plus(kValid, {"--quality", "20"}), "--quality needs --video"},
        BadCase{Video("a.avi"), "--video: 'a.avi' must end in .mp4, .webm or .mkv"},
        BadCase{Video("dir/.mp4"), "--video: 'dir/.mp4' must end in .mp4, .webm or .mkv"},
        BadCase{Video("a.mp4.tmp"), "must end in .mp4, .webm or .mkv"},
        BadCase{Video(""), "--video: the file name is empty"},
        BadCase{Video("a.mp4", {"--every", "0"}), "--every: '0' is out of range (1 to 10000000)"},
        BadCase{Video("a.mp4", {"--fps", "0"}), "--fps: '0' is out of range (1 to 240)"},
        BadCase{Video("a.mp4", {"--fps", "241"}), "--fps: '241' is out of range (1 to 240)"},
        BadCase{Video("a.mp4", {"--fps", "29.97"}), "--fps: '29.97' is not a whole number"},
        BadCase{Video("a.mp4", {"--quality", "52"}), "--quality: '52' is out of range (0 to 51) for .mp4"},
        BadCase{Video("a.mp4", {"--quality", "-1"}), "--quality: '-1' is out of range (0 to 51)"},
        BadCase{Video("a.webm", {"--quality", "64"}), "--quality: '64' is out of range (0 to 63) for .webm"},
        BadCase{Video("a.webm", {"--quality", "high"}), "--quality: 'high' is not a whole number"},
        BadCase{Video("a.mkv", {"--quality", "0"}), "--quality: .mkv is lossless and has no quality"},
        BadCase{Plus(With("--ticks", "0"), {"--video", "a.mkv"}),
                "--video needs at least one frame: --ticks (0) is less than --every (1)"},
        BadCase{Video("a.mkv", {"--every", "1001"}), "--ticks (1000) is less than --every (1001)"},
        BadCase{Video("a.mkv", {"--every", "3"}), "--ticks (1000) is not a multiple of --every (3)"}));

// Matches a part of the message, so wording around it may change, but the option, the quoted value
// and the limits given in a case may not.
TEST_P(RenderOptionsRejectsTest, NamesTheArgumentAtFault) {
  const auto parsed = Parse(GetParam().arguments);
  ASSERT_FALSE(parsed.Succeeded());
  EXPECT_NE(parsed.Error().find(GetParam().expected), std::string::npos) << parsed.Error();
}

}  // namespace
}  // namespace parqueta
