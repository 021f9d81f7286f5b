// Runs the built parqueta-render as a person would, in a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "../support/BmpBuilder.h"
#include "RenderRunner.h"
#include "common/BmpFile.h"

namespace parqueta {
namespace {

using namespace test;  // the fixture and its helpers

// Joins the command line fixture with a parameter, so the same test body runs once per output
// extension.
class RenderDeterminismTest : public RenderCliTest,
                              public ::testing::WithParamInterface<const char*> {};

// The upper case .PNG also checks that the extension is matched whatever its case.
INSTANTIATE_TEST_SUITE_P(Formats, RenderDeterminismTest, ::testing::Values(".bmp", ".PNG"));

// Compares whole files, so anything that varies between runs, such as a time stored in the file,
// would fail the test just as a different picture would.
TEST_P(RenderDeterminismTest, SameArgumentsGiveSameBytesAndAnotherSeedOthers) {
  const std::string extension = GetParam();
  // Uses EXPECT, not ASSERT: an ASSERT returns without a value, which does not compile in a lambda
  // that returns Bytes.
  const auto render = [&](const std::string& seed, const std::string& name) {
    const RenderRun run = Render({"--width", "67", "--height", "41", "--ticks", "300", "--seed", seed,
                                "--out", "{dir}/" + name + extension});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing on stderr when it is not a terminal";
    return ReadBytes(File(name + extension));
  };
  // Both seeds lie above 2^63, so they need the full unsigned range. They differ only in the last
  // digit, which a detour through a double would round away, making both pictures the same.
  const Bytes first = render("12345678901234567890", "first");
  const Bytes again = render("12345678901234567890", "again");
  const Bytes other = render("12345678901234567891", "other");

  const std::string signature = extension == ".bmp" ? "BM" : "\x89PNG";
  // Stops here when the file is too short, as the iterator range below would otherwise run past
  // its end.
  ASSERT_GE(first.size(), signature.size());
  EXPECT_EQ(
      std::string(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(signature.size())),
      signature);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(RenderCliTest, StartPictureIsCroppedAndTheRestIsBlack) {
  // 6 x 5 at the top left of 9 x 3: cut off below, black to the right. No ticks,
  // so what comes out is the starting picture itself.
  WriteBytes(File("start.bmp"), test::BuildBmp({.width = 6, .height = 5, .bitsPerPixel = 32}));
  // With 0 ticks the seed has nothing to act on, but it is still a required option.
  const RenderRun run = Render({"--width", "9", "--height", "3", "--ticks", "0", "--seed", "1",
                              "--start", "{dir}/start.bmp", "--out", "{dir}/out.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto decoded = DecodeBmp(ReadBytes(File("out.bmp")));
  ASSERT_TRUE(decoded.Succeeded()) << decoded.Error();
  const Image& image = decoded.Value();
  ASSERT_EQ(image.width, 9);
  ASSERT_EQ(image.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 9; ++x) {
      // Columns 0 to 5 must hold the start picture and columns 6 to 8 black. Rows 3 and 4 of the
      // start picture have no place in the output. Comparing by row from the top also catches a
      // picture that was cropped at the wrong end.
      EXPECT_EQ(image.Row(y)[x], x < 6 ? test::TestPixel(x, y) : Pixel{0}) << x << ", " << y;
    }
  }
}

TEST_F(RenderCliTest, HelpGoesToStdout) {
  const RenderRun run = Render({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // Searching backwards from position 0 can match only at the very start, so this means "begins
  // with".
  EXPECT_EQ(run.out.rfind("Usage: parqueta-render --width W --height H", 0), 0u) << run.out;
  for (const char* option : {"--ticks N", "--seed S", "--start FILE.bmp", "--out FILE"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

// One refused command line with the exit code it must give. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct BadRun {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  const char* mentions;  // the argument or file the message must name
};

// GoogleTest finds this through the argument's namespace and prints the name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const BadRun& c, std::ostream* out) { *out << c.name; }

class RenderRejectsTest : public RenderCliTest, public ::testing::WithParamInterface<BadRun> {};

// Good size, ticks and seed, then the rest. Every case that could get as far as
// writing aims at old.bmp, which must survive it.
std::vector<std::string> ValidBut(std::initializer_list<std::string> rest) {
  // No output is named here, so each case has to bring --out or --video itself. An option already
  // in this list becomes a repeated one when a case adds it again, as --ticks 6 does.
  std::vector<std::string> arguments = {"--width", "8", "--height", "6",
                                        "--ticks", "5", "--seed",   "1"};
  arguments.insert(arguments.end(), rest);
  return arguments;
}

// Exit code 2 stands for arguments refused as such, 1 for a file that cannot be read or written.
// The numeric cases sit just past a limit: 16385 is one above the largest height, and
// 18446744073709551616 is 2^64, one more than a 64-bit seed can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderRejectsTest,
    ::testing::Values(
        BadRun{"UnknownOption", ValidBut({"--out", "{dir}/old.bmp", "--fast"}), 2, "--fast"},
        BadRun{"MissingOption",
               {"--width", "8", "--height", "6", "--ticks", "5", "--out", "{dir}/old.bmp"},
               2,
               "--seed"},
        BadRun{"RepeatedOption", ValidBut({"--out", "{dir}/old.bmp", "--ticks", "6"}), 2,
               "--ticks"},
        BadRun{"TrailingJunk",
               {"--width", "12x", "--height", "6", "--ticks", "5", "--seed", "1", "--out",
                "{dir}/old.bmp"},
               2,
               "--width"},
        BadRun{"HeightTooLarge",
               {"--width", "8", "--height", "16385", "--ticks", "5", "--seed", "1", "--out",
                "{dir}/old.bmp"},
               2,
               "--height"},
        BadRun{"NegativeTicks",
               {"--width", "8", "--height", "6", "--ticks", "-1", "--seed", "1", "--out",
                "{dir}/old.bmp"},
               2,
               "--ticks"},
        BadRun{"SeedBeyond64Bits",
               {"--width", "8", "--height", "6", "--ticks", "5", "--seed", "18446744073709551616",
                "--out", "{dir}/old.bmp"},
               2,
               "--seed"},
        BadRun{"OtherExtension", ValidBut({"--out", "{dir}/old.gif"}), 2, "--out"},
        BadRun{"StartMissing", ValidBut({"--start", "{dir}/absent.bmp", "--out", "{dir}/old.bmp"}),
               1, "absent.bmp"},
        BadRun{"StartMalformed", ValidBut({"--start", "{dir}/old.bmp", "--out", "{dir}/old.bmp"}),
               1, "old.bmp"},
        BadRun{"OutInMissingFolder", ValidBut({"--out", "{dir}/missing/new.bmp"}), 1,
               "missing/new.bmp"},
        BadRun{"OutIsAFolder", ValidBut({"--out", "{dir}/folder.png"}), 1, "folder.png"},
        BadRun{"VideoUnknownExtension", ValidBut({"--video", "{dir}/new.avi"}), 2, "new.avi"},
        BadRun{"VideoEveryZero", ValidBut({"--video", "{dir}/new.mp4", "--every", "0"}), 2, "--every"},
        BadRun{"VideoFpsOutOfRange", ValidBut({"--video", "{dir}/new.mp4", "--fps", "1000"}), 2,
               "--fps"},
        BadRun{"VideoQualityOutOfRange", ValidBut({"--video", "{dir}/new.webm", "--quality", "64"}),
               2, "--quality"},
        BadRun{"VideoWithoutTicks",
               {"--width", "8", "--height", "6", "--ticks", "0", "--seed", "1", "--video",
                "{dir}/new.mkv"},
               2,
               "--ticks"}),
    [](const ::testing::TestParamInfo<BadRun>& info) { return info.param.name; });

// Sets up the same folder for every case, then checks both the message and that the folder is
// unchanged.
TEST_P(RenderRejectsTest, FailsWithOneLineAndWritesNothing) {
  const BadRun& c = GetParam();
  const Bytes oldContents = {'o', 'l', 'd'};  // not a BMP, for StartMalformed
  WriteBytes(File("old.bmp"), oldContents);
  // The name has a valid extension, so this case passes the argument check and fails only when the
  // file is to be written.
  fs::create_directory(File("folder.png"));

  const RenderRun run = Render(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  // The first newline must be the last character. An empty err would pass this line, since npos
  // equals 0 - 1 in size_t, so the check for the mentioned text above is what rules that out.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;

  // The full listing also catches a leftover temporary file or a partly written new one, not just
  // damage to old.bmp.
  EXPECT_EQ(work_.Names(), (std::vector<std::string>{"folder.png", "old.bmp"}));
  EXPECT_EQ(ReadBytes(File("old.bmp")), oldContents);
  EXPECT_TRUE(fs::is_empty(File("folder.png")));
}

}  // namespace
}  // namespace parqueta
