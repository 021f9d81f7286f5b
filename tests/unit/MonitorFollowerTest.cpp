// A running full-screen saver following its monitors: which windows the
// platform makes, moves and destroys, in which order, and what the session
// then has.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeSaver.h"
#include "shell/MonitorFollower.h"
#include "shell/SaverSession.h"

namespace parqueta {
namespace {

// Takes a size and stores edges: B below, at 1024,100 with 800x600, becomes left 1024, top 100,
// right 1824, bottom 700.
Output Monitor(const char* name, int left, int top, int width, int height) {
  return {name, {left, top, left + width, top + height}};
}

// The three stand side by side: A ends at 1024 where B begins, and B ends at 1824 where C begins.
const Output A = Monitor("A", 0, 0, 1024, 768);
const Output B = Monitor("B", 1024, 100, 800, 600);
const Output C = Monitor("C", 1824, 0, 640, 480);

// What the platform was asked, which pictures were made, and the end of the
// saver; the timers, shows and pointer are the session's own tests' business.
CallLog Steps(const CallLog& log) {
  CallLog steps;
  for (const std::string& entry : log) {
    // Platform entries start with the verb and surface entries with the monitor's name, as in
    // "make B" and "B CopyScreen", so the first are matched at the front and the others at the
    // end.
    const bool platform = entry.starts_with("make ") || entry.starts_with("move ") || entry.starts_with("destroy ");
    if (platform || entry.ends_with(" CopyScreen") || entry.ends_with(" MakePicture") ||
        entry.starts_with("Terminate")) {
      steps.push_back(entry);
    }
  }
  return steps;
}

// The saver running on the start monitors; the log starts empty once they show.
struct Running {
  // The order of these members matters. The fakes are built from the log, the session from the
  // services, and the follower from the session and the platform, so each must come after what it
  // refers to.
  CallLog log;
  FakeSaverServices services{log};
  FakeMonitorWindows platform{log};
  std::unique_ptr<SaverSession> session = std::make_unique<SaverSession>(services, SessionKind::FullScreen);
  MonitorFollower follower{*session, platform};

  // Follow has to come before Start, as it makes the windows that Start then shows. The checks are
  // EXPECT because gtest's ASSERT returns from the function, which a constructor does not allow.
  explicit Running(const std::vector<Output>& monitors) {
    EXPECT_TRUE(follower.Follow(monitors));
    EXPECT_TRUE(session->Start().Succeeded());
    log.clear();
  }
};

TEST(MonitorFollower, AppliesAChangeMovedThenNewThenGone) {
  struct Case {
    const char* what;
    std::vector<Output> start;
    std::vector<std::vector<Output>> changes;  // followed one after the other
    std::set<std::string> refused;             // monitors the platform makes no window for
    // Collected over all the changes of the case, not just the last one.
    CallLog steps;
    std::vector<std::string> windows;  // the session's after, the main one first
    bool goesOn;
  };
  // This one changes size and so needs a new picture, while movedB changes only its position and
  // keeps the one it has.
  const Output smallerA = Monitor("A", 0, 0, 800, 600);
  const Output movedB = Monitor("B", 1024, 0, 800, 600);
  // A monitor is the same one when its name is in both lists. New windows are made before old ones
  // are destroyed, so swapping A for C leaves no moment without a window, and gone monitors are
  // removed from the last to the first: C, then B.
  const Case cases[] = {
      {"the second monitor unplugged", {A, B}, {{A}}, {}, {"destroy B"}, {"A"}, true},
      {"a monitor plugged in", {A}, {{A, B}}, {}, {"make B", "B CopyScreen"}, {"A", "B"}, true},
      {"a resolution change", {A}, {{smallerA}}, {}, {"move A 0,0 800x600", "A MakePicture"}, {"A"}, true},
      {"a monitor moved keeps its picture", {A, B}, {{A, movedB}}, {}, {"move B 1024,0 800x600"}, {"A", "B"}, true},
      {"three monitors to one and back",
       {A, B, C},
       {{A}, {A, B, C}},
       {},
       {"destroy C", "destroy B", "make B", "B CopyScreen", "make C", "C CopyScreen"},
       {"A", "B", "C"},
       true},
      {"the only monitor swapped for another",
       {A},
       {{C}},
       {},
       {"make C", "C CopyScreen", "destroy A"},
       {"C"},
       true},
      {"the main monitor unplugged: the next is main", {A, B}, {{B}}, {}, {"destroy A"}, {"B"}, true},
      {"moved, new and gone in one change",
       {A, B},
       {{smallerA, C}},
       {},
       {"move A 0,0 800x600", "A MakePicture", "make C", "C CopyScreen", "destroy B"},
       {"A", "C"},
       true},
      {"a monitor the platform makes no window for is left out",
       {A},
       {{A, B}},
       {"B"},
       {"make B"},
       {"A"},
       true},
      {"the last monitor unplugged ends the saver", {A}, {{}}, {}, {"Terminate"}, {"A"}, false},
      {"every monitor gone at once: the last one is kept while the saver ends",
       {A, B},
       {{}},
       {},
       {"destroy B", "Terminate"},
       {"A"},
       false},
  };
  for (const Case& c : cases) {
    Running saver(c.start);
    // Set only after the start, so that the starting monitors get their windows whatever the case
    // refuses later.
    saver.platform.refused = c.refused;
    bool goesOn = true;
    for (const std::vector<Output>& now : c.changes) {
      goesOn = saver.follower.Follow(now);
      // Once Follow says the saver is ending, no further change is passed on, and the windows are
      // checked as they stand.
      if (!goesOn) break;
    }
    EXPECT_EQ(Steps(saver.log), c.steps) << c.what;
    EXPECT_EQ(goesOn, c.goesOn) << c.what;

    SaverSession& session = *saver.session;
    // Session, follower and platform each keep their own list. The sizes are asserted first
    // because the loop below uses one index for all three.
    ASSERT_EQ(session.WindowCount(), c.windows.size()) << c.what;
    ASSERT_EQ(saver.follower.Windows().size(), c.windows.size()) << c.what;
    ASSERT_EQ(saver.platform.windows.size(), c.windows.size()) << c.what << ": a window left over or lost";
    for (std::size_t i = 0; i < c.windows.size(); ++i) {
      SaverSurface& surface = *saver.follower.Windows()[i];
      const FakeMonitorWindows::Window& window = saver.platform.Find(surface);
      const Rect& area = saver.follower.Monitors()[i].area;
      EXPECT_EQ(window.name, c.windows[i]) << c.what;
      EXPECT_EQ(saver.follower.Monitors()[i].name, c.windows[i]) << c.what;
      // Identity is compared, not just equality: the surface at place i must belong to the
      // session's window i.
      EXPECT_EQ(session.WindowOf(surface), &session.Window(i)) << c.what << ": the session's order";
      EXPECT_EQ(window.form, &session.Window(i)) << c.what << ": the platform's events go to its form";
      // The main window is the one at place 0 and no other, also after the earlier main monitor
      // has gone.
      EXPECT_EQ(session.Window(i).MainWindow(), i == 0) << c.what << ": window " << c.windows[i];
      EXPECT_TRUE(session.Window(i).Shown()) << c.what << ": window " << c.windows[i];
      EXPECT_EQ(window.surface->picture->Width(), area.Width()) << c.what << ": the picture fits its monitor";
      EXPECT_EQ(window.surface->picture->Height(), area.Height()) << c.what << ": the picture fits its monitor";
    }
  }
}

TEST(MonitorFollower, BeforeTheSessionStartsItMakesTheFirstWindowsHidden) {
  CallLog log;
  FakeSaverServices services(log);
  FakeMonitorWindows platform(log);
  SaverSession session(services, SessionKind::FullScreen);
  MonitorFollower follower(session, platform);
  // B is listed first although A lies further left, so the check for the main window shows that
  // the list decides, not the position.
  EXPECT_TRUE(follower.Follow(std::vector<Output>{B, A}));
  EXPECT_EQ(log, (CallLog{"make B", "make A"})) << "nothing copied or shown before the start";
  ASSERT_EQ(session.WindowCount(), 2u);
  EXPECT_TRUE(session.Window(0).MainWindow()) << "the first monitor listed has the main window";
  EXPECT_EQ(platform.Find(*follower.Windows()[0]).name, "B");
  EXPECT_TRUE(session.Start().Succeeded());
  EXPECT_TRUE(platform.windows[0].surface->shown && platform.windows[1].surface->shown);
}

TEST(MonitorFollower, NothingChangedAsksNothing) {
  Running saver({A, B});
  EXPECT_TRUE(saver.follower.Follow(std::vector<Output>{B, A}));
  // The whole log is checked here, not the filtered steps, so a stray show or timer would fail
  // too.
  EXPECT_TRUE(saver.log.empty()) << "the same monitors listed in another order";
}

}  // namespace
}  // namespace parqueta
