// The session while monitors come and go: a window for a monitor that came,
// letting go of one whose monitor left, and which monitor is which.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeSaver.h"
#include "shell/OutputLayout.h"
#include "shell/SaverSession.h"

namespace parqueta {
namespace {

// A running saver on two monitors; the log starts empty once both are shown.
struct RunningOnTwo {
  // The order of these members matters. The services and surfaces hold on to the log, so it comes
  // first; the session comes after them, so it is destroyed before them and can still call them
  // while it ends.
  CallLog log;
  FakeSaverServices services{log};
  FakeSaverSurface first{log, "first"};
  FakeSaverSurface second{log, "second"};
  // This surface is not added here; tests add it as the monitor that arrives later. Its size of
  // its own shows whose screen a picture was made from.
  FakeSaverSurface third{log, "third", {32, 24}};
  std::unique_ptr<SaverSession> session = std::make_unique<SaverSession>(services, SessionKind::FullScreen);
  // The first window added is the main one, so first must be added before second. These
  // initialisers run in declaration order, after session has been made.
  TFormMain& main = session->AddWindow(first);
  TFormMain& other = session->AddWindow(second);
  RunningOnTwo() {
    EXPECT_TRUE(session->Start().Succeeded());
    log.clear();
  }
};

TEST(SaverSessionDisplays, AWindowAddedWhileRunningStartsFromItsScreenAtOnce) {
  RunningOnTwo saver;
  TFormMain& added = saver.session->AddWindow(saver.third);
  // The screen is copied before the window is shown, so the copy cannot contain the window itself.
  EXPECT_EQ(saver.log, (CallLog{"third CopyScreen", "HidePointer", "third StartTimer", "third Show"}));
  EXPECT_TRUE(added.Shown());
  EXPECT_FALSE(added.MainWindow());
  EXPECT_EQ(saver.session->WindowCount(), 3u);
  EXPECT_EQ(saver.third.picture->Width(), 32) << "its picture is its own screen's size";

  saver.log.clear();
  // Destroying the session puts the pointer back once, although three windows were open.
  saver.session.reset();
  EXPECT_EQ(saver.log, CallLog{"ShowPointer"}) << "the pointer as it was before the saver, not the hidden one";
}

TEST(SaverSessionDisplays, AWindowAddedBeforeStartWaitsForIt) {
  CallLog log;
  FakeSaverServices services(log);
  FakeSaverSurface surface(log, "only");
  SaverSession session(services, SessionKind::FullScreen);
  session.AddWindow(surface);
  // Adding alone touches neither the screen, the pointer nor a timer; with the session not
  // started, the surface gets no call.
  EXPECT_TRUE(log.empty());
}

TEST(SaverSessionDisplays, ANewMonitorWhosePictureCannotBeMadeEndsTheSaver) {
  RunningOnTwo saver;
  saver.third.failPictures = true;
  saver.session->AddWindow(saver.third);
  // The failure comes after the screen copy and stops the sequence there: no timer is started and
  // the window is never shown.
  EXPECT_EQ(saver.log, (CallLog{"third CopyScreen", "TerminateWithError no picture at this depth"}));
  EXPECT_FALSE(saver.third.shown);
}

TEST(SaverSessionDisplays, RemovingAnotherWindowKeepsTheMainOne) {
  RunningOnTwo saver;
  EXPECT_TRUE(saver.session->RemoveWindow(saver.second));
  // True means the session goes on without the window. Its timer has to stop, or it would keep
  // firing for a window that is gone.
  EXPECT_EQ(saver.log, CallLog{"second StopTimer"}) << "its timer goes with it; nothing ends";
  ASSERT_EQ(saver.session->WindowCount(), 1u);
  EXPECT_EQ(saver.session->WindowOf(saver.second), nullptr);
  saver.log.clear();
  // The click shows that the first window is still the main one: a click on any other would only
  // hide that window.
  saver.main.FormMouseDown();
  EXPECT_EQ(saver.log, CallLog{"Terminate"});
}

TEST(SaverSessionDisplays, WhenTheMainWindowGoesTheNextOneIsMain) {
  RunningOnTwo saver;
  EXPECT_TRUE(saver.session->RemoveWindow(saver.first));
  ASSERT_EQ(saver.session->WindowCount(), 1u);
  EXPECT_TRUE(saver.other.MainWindow());
  saver.log.clear();
  // Before the removal this click would only have hidden the window, so the role must have moved
  // and not just the flag.
  saver.other.FormMouseDown();
  EXPECT_EQ(saver.log, CallLog{"Terminate"}) << "its click now ends the saver rather than hiding it";

  saver.log.clear();
  saver.session.reset();
  EXPECT_EQ(saver.log, CallLog{"ShowPointer"}) << "the pointer the first window saved is put back";
  EXPECT_EQ(saver.services.pointer, PointerShape::Default);
}

TEST(SaverSessionDisplays, TheLastWindowIsNotLetGoTheSaverEnds) {
  RunningOnTwo saver;
  ASSERT_TRUE(saver.session->RemoveWindow(saver.second));
  saver.log.clear();
  // False tells the caller that the window was kept and the saver is ending, which is why the
  // lookup below still finds it.
  EXPECT_FALSE(saver.session->RemoveWindow(saver.first));
  EXPECT_EQ(saver.log, CallLog{"Terminate"});
  EXPECT_EQ(saver.session->WindowOf(saver.first), &saver.main);
}

TEST(SaverSessionDisplays, RemovingASurfaceItNeverHadChangesNothing) {
  RunningOnTwo saver;
  // True here too: the result says that the saver goes on, not that a window was found.
  EXPECT_TRUE(saver.session->RemoveWindow(saver.third));
  EXPECT_TRUE(saver.log.empty());
  EXPECT_EQ(saver.session->WindowCount(), 2u);
}

TEST(SaverSessionDisplays, AResizedMonitorResizesItsWindowsPicture) {
  RunningOnTwo saver;
  saver.second.size = {80, 40};
  saver.session->SurfaceResized(saver.second);
  // The timer stands still while the picture is replaced, so no tick can draw into one of the old
  // size.
  EXPECT_EQ(saver.log, (CallLog{"second StopTimer", "second MakePicture", "second StartTimer"}));
  EXPECT_EQ(saver.second.picture->Width(), 80);
  EXPECT_EQ(saver.second.picture->Height(), 40);
  saver.log.clear();
  // The size of this surface was never changed, so even its timer is left alone.
  saver.session->SurfaceResized(saver.first);
  EXPECT_TRUE(saver.log.empty()) << "the same size keeps the picture";
}

TEST(SaverSessionDisplays, AfterAChangeThePointersNextPositionIsOnlyTheOrigin) {
  // The windows moved under a still pointer, or the system moved the pointer:
  // neither is the user moving the mouse.
  const auto changes = {
      +[](RunningOnTwo& saver) { saver.session->RemoveWindow(saver.second); },
      +[](RunningOnTwo& saver) {
        saver.first.size = {80, 40};
        saver.session->SurfaceResized(saver.first);
      },
      +[](RunningOnTwo& saver) { saver.session->AddWindow(saver.third); },
  };
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and could not share one list.
  for (const auto change : changes) {
    RunningOnTwo saver;
    // This sets an origin before the change. Measured from (10, 10), the jump to (300, 200) would
    // count as the user's move.
    saver.main.FormMouseMove(10, 10);
    change(saver);
    saver.log.clear();
    saver.main.FormMouseMove(300, 200);
    saver.main.FormMouseMove(305, 205);
    EXPECT_EQ(saver.log, CallLog{}) << "a jump to a new origin ends nothing";
    // The new origin is (300, 200): the move to (305, 205) was only 5 away on each axis, while
    // this one is 40 away across.
    saver.main.FormMouseMove(340, 205);
    EXPECT_EQ(saver.log, CallLog{"Terminate"}) << "the user's own move from there still does";
  }
}

Output Monitor(const char* name, int left, int top, int width, int height) {
  // The last two numbers of the area are edges, not sizes: 1024, 100, 800, 600 gives right 1824
  // and bottom 700.
  return {name, {left, top, left + width, top + height}};
}

// Where a key goes after clicks hid some windows: a hidden window must never
// swallow the key that would end the saver.
TEST(SaverSessionKeyboard, AKeyGoesToTheFocusedWindowWhileVisibleElseTheLastVisibleOne) {
  struct Case {
    const char* what;
    std::vector<int> hidden;  // windows clicked away: 1 = second, 2 = third
    int focused;              // -1: no window of ours has the focus
    int expected;             // -1: none
  };
  const Case cases[] = {
      {"the focused window, visible", {}, 1, 1},
      {"the focus elsewhere: the window shown last", {}, -1, 2},
      {"the focused window hidden: the window shown last", {1}, 1, 2},
      {"the last one hidden: the one before it", {2}, 2, 1},
      {"all but the main window hidden", {1, 2}, 2, 0},
      {"the main window focused while others are hidden", {1}, 0, 0},
  };
  for (const Case& c : cases) {
    RunningOnTwo saver;
    saver.session->AddWindow(saver.third);
    FakeSaverSurface* surfaces[] = {&saver.first, &saver.second, &saver.third};
    // A click hides a window only if it is not the main one. Index 0 must therefore stay out of
    // the hidden lists, since clicking it would end the saver.
    for (int index : c.hidden) saver.session->Window(static_cast<std::size_t>(index)).FormMouseDown();
    const SaverSurface* focused = c.focused < 0 ? nullptr : surfaces[c.focused];
    const SaverSurface* expected = c.expected < 0 ? nullptr : surfaces[c.expected];
    // The result is compared by address, so it must be the very surface that was added. With {2}
    // hidden and the focus on 2, the search falls back to 1.
    EXPECT_EQ(saver.session->KeyboardTarget(focused), expected) << c.what;
  }
}

TEST(CompareLayouts, FollowsMonitorsByNameOrElseByArea) {
  const Output a = Monitor("A", 0, 0, 1024, 768);
  const Output b = Monitor("B", 1024, 100, 800, 600);
  const Output c = Monitor("C", 1824, 0, 640, 480);
  const Output nameless = Monitor("", 0, 0, 1024, 768);
  // The numbers in removed and moved are positions in the layout before, not in the new one:
  // taking b out of {a, b, c} gives removed {1}. Added monitors have no such position and are
  // given whole.
  struct Case {
    const char* what;
    std::vector<Output> before;
    std::vector<Output> now;
    std::vector<std::size_t> removed;
    std::vector<std::pair<std::size_t, Rect>> moved;
    std::vector<Output> added;
  };
  // A name is followed through a change of area, as when A shrinks to 800 x 600 and counts as
  // moved. Without a name only the area identifies a monitor, so the same change gives one removed
  // and one added.
  const Case cases[] = {
      {"nothing changed", {a, b}, {a, b}, {}, {}, {}},
      {"the same monitors in another order", {a, b}, {b, a}, {}, {}, {}},
      {"a monitor unplugged", {a, b, c}, {a, c}, {1}, {}, {}},
      {"the first monitor unplugged", {a, b}, {b}, {0}, {}, {}},
      {"a monitor plugged in", {a}, {a, b}, {}, {}, {b}},
      {"a resolution change", {a, b}, {Monitor("A", 0, 0, 800, 600), b}, {}, {{0, Rect{0, 0, 800, 600}}}, {}},
      {"a monitor moved", {a, b}, {a, Monitor("B", 1024, 0, 800, 600)}, {}, {{1, Rect{1024, 0, 1824, 600}}}, {}},
      {"one swapped for another", {a, b}, {a, c}, {1}, {}, {c}},
      {"a nameless monitor stays where it was", {nameless}, {nameless, b}, {}, {}, {b}},
      {"a nameless monitor whose area changed is another", {nameless}, {Monitor("", 0, 0, 800, 600)}, {0}, {},
       {Monitor("", 0, 0, 800, 600)}},
      {"two of one name are two monitors", {a}, {a, Monitor("A", 0, 0, 1024, 768)}, {}, {},
       {Monitor("A", 0, 0, 1024, 768)}},
      {"every monitor gone", {a, b}, {}, {0, 1}, {}, {}},
  };
  for (const Case& c : cases) {
    const LayoutChange change = CompareLayouts(c.before, c.now);
    // Whole lists are compared, so the order counts as well: with every monitor gone, the result
    // must be {0, 1}.
    EXPECT_EQ(change.removed, c.removed) << c.what;
    // The loop below reads change.moved by the expected count, so a shorter result must stop the
    // test first.
    ASSERT_EQ(change.moved.size(), c.moved.size()) << c.what;
    for (std::size_t i = 0; i < c.moved.size(); ++i) {
      EXPECT_EQ(change.moved[i].index, c.moved[i].first) << c.what;
      EXPECT_EQ(change.moved[i].area, c.moved[i].second) << c.what;
    }
    EXPECT_EQ(change.added, c.added) << c.what;
    // Empty must hold exactly when all three lists are empty, so a reordering alone, {a, b} to {b,
    // a}, counts as no change.
    EXPECT_EQ(change.Empty(), c.removed.empty() && c.moved.empty() && c.added.empty()) << c.what;
  }
}

}  // namespace
}  // namespace parqueta
