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
#include "../support/TempFolder.h"
#include "common/BmpFile.h"

namespace parqueta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempFolder;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class RenderCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "drives parqueta-render through a POSIX shell: sh quoting and wait statuses";
#endif
  }

  // "{dir}" in an argument stands for the work folder.
  Outcome Render(const std::vector<std::string>& arguments) {
    std::string command = ShellQuoted(PARQUETA_RENDER_BIN);
    for (std::string argument : arguments) {
      if (const auto at = argument.find("{dir}"); at != std::string::npos) {
        argument.replace(at, 5, work_.Path().string());
      }
      command.append(" ").append(ShellQuoted(argument));
    }
    command.append(" >").append(ShellQuoted((logs_ / "out").string()));
    command.append(" 2>").append(ShellQuoted((logs_ / "err").string()));
    const int status = std::system(command.c_str());
    Outcome run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadText(logs_ / "out");
    run.err = ReadText(logs_ / "err");
    return run;
  }

  fs::path File(const std::string& name) const { return work_ / name; }

  TempFolder work_;
  TempFolder logs_;
};

class RenderDeterminismTest : public RenderCliTest,
                              public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Formats, RenderDeterminismTest, ::testing::Values(".bmp", ".PNG"));

TEST_P(RenderDeterminismTest, SameArgumentsGiveSameBytesAndAnotherSeedOthers) {
  const std::string extension = GetParam();
  const auto render = [&](const std::string& seed, const std::string& name) {
    const Outcome run = Render({"--width", "67", "--height", "41", "--ticks", "300", "--seed", seed,
                                "--out", "{dir}/" + name + extension});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing on stderr when it is not a terminal";
    return ReadBytes(File(name + extension));
  };
  const Bytes first = render("12345678901234567890", "first");
  const Bytes again = render("12345678901234567890", "again");
  const Bytes other = render("12345678901234567891", "other");

  const std::string signature = extension == ".bmp" ? "BM" : "\x89PNG";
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
  const Outcome run = Render({"--width", "9", "--height", "3", "--ticks", "0", "--seed", "1",
                              "--start", "{dir}/start.bmp", "--out", "{dir}/out.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto decoded = DecodeBmp(ReadBytes(File("out.bmp")));
  ASSERT_TRUE(decoded.Succeeded()) << decoded.Error();
  const Image& image = decoded.Value();
  ASSERT_EQ(image.width, 9);
  ASSERT_EQ(image.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(image.Row(y)[x], x < 6 ? test::TestPixel(x, y) : Pixel{0}) << x << ", " << y;
    }
  }
}

TEST_F(RenderCliTest, HelpGoesToStdout) {
  const Outcome run = Render({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: parqueta-render --width W --height H", 0), 0u) << run.out;
  for (const char* option : {"--ticks N", "--seed S", "--start FILE.bmp", "--out FILE"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

struct BadRun {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  const char* mentions;  // the argument or file the message must name
};

void PrintTo(const BadRun& c, std::ostream* out) { *out << c.name; }

class RenderRejectsTest : public RenderCliTest, public ::testing::WithParamInterface<BadRun> {};

// Good size, ticks and seed, then the rest. Every case that could get as far as
// writing aims at old.bmp, which must survive it.
std::vector<std::string> ValidBut(std::initializer_list<std::string> rest) {
  std::vector<std::string> arguments = {"--width", "8", "--height", "6",
                                        "--ticks", "5", "--seed",   "1"};
  arguments.insert(arguments.end(), rest);
  return arguments;
}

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
        BadRun{"OutIsAFolder", ValidBut({"--out", "{dir}/folder.png"}), 1, "folder.png"}),
    [](const ::testing::TestParamInfo<BadRun>& info) { return info.param.name; });

TEST_P(RenderRejectsTest, FailsWithOneLineAndWritesNothing) {
  const BadRun& c = GetParam();
  const Bytes oldContents = {'o', 'l', 'd'};  // not a BMP, for StartMalformed
  WriteBytes(File("old.bmp"), oldContents);
  fs::create_directory(File("folder.png"));

  const Outcome run = Render(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;

  EXPECT_EQ(work_.Names(), (std::vector<std::string>{"folder.png", "old.bmp"}));
  EXPECT_EQ(ReadBytes(File("old.bmp")), oldContents);
  EXPECT_TRUE(fs::is_empty(File("folder.png")));
}

}  // namespace
}  // namespace parqueta
