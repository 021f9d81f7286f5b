#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/RenderOptions.h"

namespace parqueta {
namespace {

using Arguments = std::vector<std::string_view>;

Result<RenderOptions> Parse(const Arguments& arguments) { return ParseRenderOptions(arguments); }

const Arguments kValid = {"--width", "640",    "--height", "480",   "--ticks",
                          "1000",    "--seed", "42",       "--out", "a.bmp"};

// kValid with one option's value replaced, or the option left out when value is null.
Arguments With(std::string_view option, const char* value) {
  Arguments arguments;
  for (std::size_t i = 0; i < kValid.size(); i += 2) {
    if (kValid[i] != option) {
      arguments.insert(arguments.end(), {kValid[i], kValid[i + 1]});
    } else if (value != nullptr) {
      arguments.insert(arguments.end(), {kValid[i], value});
    }
  }
  return arguments;
}

TEST(RenderOptionsTest, ReadsEveryOptionInAnyOrder) {
  const auto parsed = Parse({"--out", "dir/pic.png", "--seed", "18446744073709551615", "--ticks",
                             "0", "--start", "screen.bmp", "--height", "16384", "--width", "1"});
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
  EXPECT_FALSE(parsed.Value().startPath.has_value());
  EXPECT_EQ(parsed.Value().ticks, kMaxTicks);
}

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

void PrintTo(const BadCase& c, std::ostream* out) {
  for (const std::string_view argument : c.arguments) *out << "[" << argument << "] ";
}

Arguments Plus(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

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
        BadCase{Plus(kValid, {"--start", ""}), "--start: the file name is empty"}));

TEST_P(RenderOptionsRejectsTest, NamesTheArgumentAtFault) {
  const auto parsed = Parse(GetParam().arguments);
  ASSERT_FALSE(parsed.Succeeded());
  EXPECT_NE(parsed.Error().find(GetParam().expected), std::string::npos) << parsed.Error();
}

}  // namespace
}  // namespace parqueta
