/*
 * Checks how the Linux command line becomes a run kind with its window id, duration and flags.
 * ParseCommandLine gets the arguments and the text of an environment variable that may name a
 * window; it returns the parsed line, or nothing together with an error text. The last test
 * compares the option table with the usage text and the man page.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/linux/CommandLine.h"

namespace parqueta::linux {
namespace {

TEST(LinuxCommandLine, SaverSwitchesGoToStartUpAndOptionsPickATarget) {
  struct Case {
    std::vector<std::string> arguments;
    const char* environment;
    RunKind kind;
    std::uint64_t windowId;
  };
  // An argument with a slash in front hands the whole list to the start-up code, so the "-root"
  // after "/x" is not read as an option. For root, a window id from the environment takes over, in
  // hex or decimal: 0x400001 is 4194305. An id given on the command line beats the environment, as
  // 0x2A, or 42, shows.
  const Case cases[] = {
      {{}, nullptr, RunKind::StartUp, 0},
      {{"/s"}, "0x400001", RunKind::StartUp, 0},
      {{"/x", "-root"}, nullptr, RunKind::StartUp, 0},
      {{"-root"}, nullptr, RunKind::Root, 0},
      {{"-root"}, "", RunKind::Root, 0},
      {{"-root"}, "0x400001", RunKind::WindowId, 0x400001},
      {{"-root"}, "4194305", RunKind::WindowId, 4194305},
      {{"-window-id", "0x2A"}, "0x400001", RunKind::WindowId, 42},
      {{"-window-id", "42"}, nullptr, RunKind::WindowId, 42},
      {{"-window"}, nullptr, RunKind::Window, 0},
      {{"--help"}, nullptr, RunKind::Help, 0},
      {{"-help"}, nullptr, RunKind::Help, 0},
      // Two dashes, as XScreenSaver's daemon passes every option.
      {{"--root"}, nullptr, RunKind::Root, 0},
      {{"--root"}, "0x400001", RunKind::WindowId, 0x400001},
      {{"--window-id", "0x2A"}, nullptr, RunKind::WindowId, 42},
      {{"--window"}, nullptr, RunKind::Window, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto line = ParseCommandLine(c.arguments, c.environment, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->kind, c.kind) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    EXPECT_EQ(line->windowId, c.windowId);
    if (c.kind == RunKind::StartUp) {
      EXPECT_EQ(line->startUpArguments, c.arguments);
    }
  }
}

TEST(LinuxCommandLine, BadArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    const char* environment;
    const char* named;
  };
  // Window ids must be whole numbers from 1 up to 32 bits: 0x1ffffffff needs 33 bits, and the long
  // row of nines does not fit even 64. Trailing letters spoil a number instead of being cut off.
  const Case cases[] = {
      {{"-bogus"}, nullptr, "-bogus"},
      {{"-s"}, nullptr, "-s"},
      {{"-window-id"}, nullptr, "-window-id"},
      {{"-window-id", "0x"}, nullptr, "0x"},
      {{"-window-id", "12abc"}, nullptr, "12abc"},
      {{"-window-id", "0"}, nullptr, "'0'"},
      {{"-window-id", "-5"}, nullptr, "-5"},
      {{"-window-id", "0x1ffffffff"}, nullptr, "0x1ffffffff"},
      {{"-window-id", "99999999999999999999999"}, nullptr, "99999999999999999999999"},
      {{"-root", "extra"}, nullptr, "extra"},
      {{"-root"}, "window", "XSCREENSAVER_WINDOW"},
      {{"---root"}, nullptr, "---root"},
      {{"--s"}, nullptr, "--s"},
      {{"--window-id"}, nullptr, "--window-id"},
      {{"--window-id", "nope"}, nullptr, "--window-id: 'nope'"},
      {{"--window", "extra"}, nullptr, "extra"},
      {{"--idle"}, nullptr, "--idle needs a duration"},
      {{"--idle", "5x"}, nullptr, "--idle: '5x'"},
      {{"--idle", "0"}, nullptr, "--idle: '0'"},
      {{"--idle", "5", "extra"}, nullptr, "extra"},
      {{"--verbose"}, nullptr, "--verbose goes only with --idle"},
      {{"/s", "--verbose"}, nullptr, "--verbose goes only with --idle"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.arguments, c.environment, error).has_value()) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

// --verbose and --backend may stand anywhere around --idle DURATION.
TEST(LinuxCommandLine, IdleTakesADurationAndVerbose) {
  struct Case {
    std::vector<std::string> arguments;
    long seconds;
    bool verbose;
    std::optional<Backend> backend;
  };
  // A bare number means seconds; s, m and h are units, so 5m is 300 and 1h is 3600. In the last
  // case the backend option stands between --idle and its duration, which works because it is
  // taken out first.
  const Case cases[] = {
      {{"--idle", "300"}, 300, false, {}},
      {{"-idle", "5m"}, 300, false, {}},
      {{"--idle", "90s", "--verbose"}, 90, true, {}},
      {{"--verbose", "--backend", "x11", "--idle", "2"}, 2, true, Backend::X11},
      {{"--idle", "--backend=wayland", "1h"}, 3600, false, Backend::Wayland},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto line = ParseCommandLine(c.arguments, nullptr, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->kind, RunKind::Idle);
    EXPECT_EQ(line->idleFor.count(), c.seconds);
    EXPECT_EQ(line->verbose, c.verbose);
    EXPECT_EQ(line->backend, c.backend);
  }
}

TEST(LinuxCommandLine, HelpAndManPageListEveryOption) {
  std::ifstream file(std::string(PARQUETA_SOURCE_DIR) + "/resources/linux/parqueta.6");
  ASSERT_TRUE(file) << "the man page is missing";
  std::ostringstream manPage;
  manPage << file.rdbuf();
  // troff writes a hyphen as \-.
  std::string plain = manPage.str();
  // Erasing one character at the match removes the backslash and keeps the hyphen. Each round
  // leaves one escape fewer, so the loop ends.
  for (std::size_t at; (at = plain.find("\\-")) != std::string::npos;) plain.erase(at, 1);
  const std::string usage = UsageText();
  // Going by the table means a new option fails here until both texts mention all its spellings.
  for (const OptionRow& row : OptionTable()) {
    for (const std::string& spelling : Spellings(row)) {
      EXPECT_NE(usage.find(spelling), std::string::npos) << spelling;
      EXPECT_NE(plain.find(spelling), std::string::npos) << spelling << " is not in the man page";
    }
  }
}

}  // namespace
}  // namespace parqueta::linux
