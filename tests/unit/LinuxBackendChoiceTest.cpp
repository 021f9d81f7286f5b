/*
 * Checks how the Linux program settles on Wayland or X11. ParseCommandLine takes a backend option
 * out of the arguments and reports it, and ChooseBackend combines such a forced choice with the
 * Wayland display name to decide what to attempt.
 */
#include <gtest/gtest.h>

#include "platform/linux/BackendChoice.h"
#include "platform/linux/CommandLine.h"

namespace parqueta::linux {
namespace {


TEST(LinuxBackendChoice, ForcedBackendWinsElseWaylandDisplayDecides) {
  struct Case {
    std::optional<Backend> forced;
    const char* waylandDisplay;
    BackendAttempt expected;
  };
  // A forced backend is tried alone, so its failure is not hidden by a switch to the other one.
  // Falling back to X11 is left to the case where a display name alone suggested Wayland.
  const Case cases[] = {
      {std::nullopt, nullptr, BackendAttempt::X11Only},
      {std::nullopt, "", BackendAttempt::X11Only},
      {std::nullopt, "wayland-1", BackendAttempt::WaylandThenX11},
      {Backend::Wayland, nullptr, BackendAttempt::WaylandOnly},
      {Backend::Wayland, "wayland-1", BackendAttempt::WaylandOnly},
      {Backend::X11, "wayland-1", BackendAttempt::X11Only},
      {Backend::X11, nullptr, BackendAttempt::X11Only},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseBackend(c.forced, c.waylandDisplay), c.expected)
        << (c.waylandDisplay == nullptr ? "(unset)" : c.waylandDisplay);
  }
}

TEST(LinuxBackendChoice, BackendOptionIsTakenOutWhereverItStands) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Backend> backend;
    RunKind kind;
    std::vector<std::string> startUp;
  };
  // The option and its value go before the rest is read: "/s", "-backend", "x11" leaves just "/s".
  // One dash or two, and a space or an equals sign, mean the same.
  const Case cases[] = {
      {{"--backend", "wayland", "/s"}, Backend::Wayland, RunKind::StartUp, {"/s"}},
      {{"/s", "-backend", "x11"}, Backend::X11, RunKind::StartUp, {"/s"}},
      {{"--backend=x11", "-root"}, Backend::X11, RunKind::Root, {}},
      {{"--backend", "wayland"}, Backend::Wayland, RunKind::StartUp, {}},
      {{"/s"}, std::nullopt, RunKind::StartUp, {"/s"}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto line = ParseCommandLine(c.arguments, nullptr, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->backend, c.backend) << c.arguments[0];
    EXPECT_EQ(line->kind, c.kind) << c.arguments[0];
    EXPECT_EQ(line->startUpArguments, c.startUp) << c.arguments[0];
  }
}

TEST(LinuxBackendChoice, BadBackendOptionsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  };
  // Repeating the option is refused even when both values agree.
  const Case cases[] = {
      {{"--backend"}, "--backend needs wayland or x11"},
      {{"/s", "--backend", "gnome"}, "'gnome' is not a backend"},
      {{"--backend=", "/s"}, "'' is not a backend"},
      {{"--backend", "x11", "--backend", "x11"}, "given twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.arguments, nullptr, error).has_value()) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace parqueta::linux
