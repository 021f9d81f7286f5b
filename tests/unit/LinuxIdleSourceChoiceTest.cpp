// Where the idle watcher takes the idle time from: the order of the places
// for each backend choice, and what it says when none will do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/idle/IdleSourceChoice.h"
#include "shell/ExitStatus.h"

namespace parqueta::linux {
namespace {

class NamedSource final : public IdleSource {
 public:
  explicit NamedSource(std::string name) : name_(std::move(name)) {}
  std::string Describe() const override { return name_; }
  Outcome Watch(std::chrono::milliseconds) override { return Outcome::Ok(); }
  IdleState State() const override { return IdleState::Unknown; }
  int Fd() const override { return -1; }
  bool DispatchPending() override { return true; }
  Readiness PrepareToSleep() override { return Readiness::Sleep; }
  bool FinishSleep(bool) override { return true; }

 private:
  std::string name_;
};

using Kind = IdleSourceAttempt::Kind;

// Connectors that answer as told and log each try.
IdleSourceConnectors Connectors(Kind wayland, Kind gnome, Kind x11, std::vector<std::string>& tried) {
  const auto answer = [&tried](std::string name, Kind kind) {
    return [&tried, name, kind] {
      tried.push_back(name);
      IdleSourceAttempt attempt;
      attempt.kind = kind;
      if (kind == Kind::Connected) {
        attempt.source = std::make_unique<NamedSource>(name);
      } else {
        attempt.why = name + " said no";
      }
      return attempt;
    };
  };
  return {answer("wayland", wayland), answer("gnome", gnome), answer("x11", x11)};
}

TEST(LinuxIdleSourceChoice, TriesThePlacesInOrderAndTakesTheFirst) {
  struct Case {
    std::optional<Backend> forced;
    const char* waylandDisplay;
    Kind wayland, gnome, x11;
    std::vector<std::string> tried;
    const char* chosen;  // empty: none
    int status;
  };
  const Kind ok = Kind::Connected, none = Kind::NoSession, mute = Kind::NoIdleTime, taken = Kind::Refused;
  const Case cases[] = {
      // The compositor's own protocol first, even where the others answer too.
      {{}, "wayland-1", ok, ok, ok, {"wayland"}, "wayland", 0},
      // GNOME's compositor has none: its idle monitor comes next, before XWayland.
      {{}, "wayland-1", mute, ok, ok, {"wayland", "gnome"}, "gnome", 0},
      {{}, "wayland-1", none, none, ok, {"wayland", "gnome", "x11"}, "x11", 0},
      // No WAYLAND_DISPLAY, or --backend x11: Wayland is not tried.
      {{}, nullptr, ok, none, ok, {"gnome", "x11"}, "x11", 0},
      {{}, "", ok, ok, ok, {"gnome"}, "gnome", 0},
      {Backend::X11, "wayland-1", ok, none, ok, {"gnome", "x11"}, "x11", 0},
      // --backend wayland: X11 is not tried.
      {Backend::Wayland, nullptr, mute, none, ok, {"wayland", "gnome"}, "", kExitNoIdleSource},
      // An XScreenSaver daemon refuses: nothing after it is tried.
      {{}, nullptr, ok, none, taken, {"gnome", "x11"}, "", kExitIdleTaken},
      // Nothing to connect to at all: no display.
      {{}, "wayland-1", none, none, none, {"wayland", "gnome", "x11"}, "", kExitNoDisplay},
      // Something answered but tells no idle time.
      {{}, nullptr, ok, none, mute, {"gnome", "x11"}, "", kExitNoIdleSource},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tried;
    const IdleSourceChoice choice =
        ChooseIdleSource(IdleSourceOrder(c.forced, c.waylandDisplay, Connectors(c.wayland, c.gnome, c.x11, tried)));
    SCOPED_TRACE(testing::PrintToString(c.tried));
    EXPECT_EQ(tried, c.tried);
    if (*c.chosen != '\0') {
      ASSERT_TRUE(choice.source);
      EXPECT_EQ(choice.source->Describe(), c.chosen);
    } else {
      EXPECT_FALSE(choice.source);
      EXPECT_EQ(choice.status, c.status);
      // One line that says what the last place said.
      EXPECT_NE(choice.message.find(c.tried.back() + " said no"), std::string::npos) << choice.message;
      EXPECT_EQ(choice.message.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace parqueta::linux
