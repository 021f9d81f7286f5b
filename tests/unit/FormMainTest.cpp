#include <gtest/gtest.h>

#include "FakeSaverWindowHost.h"
#include "engine/Random.h"
#include "shell/FormMain.h"

namespace parqueta {
namespace {

using Calls = std::vector<std::string>;

struct ShownWindow {
  FakeSaverWindowHost host;
  std::unique_ptr<TFormMain> form;
  ShownWindow() {
    form = std::make_unique<TFormMain>(host);
    form->FormShow();
    host.calls.clear();
  }
};

TEST(FormMain, ShowHidesThePointerCopiesTheScreenAndStartsTheTimer) {
  FakeSaverWindowHost host;
  TFormMain form(host);
  form.FormShow();
  EXPECT_EQ(host.calls, (Calls{"HidePointer", "MakePictureFromScreen", "StartTimer"}));
  EXPECT_EQ(form.FSavedCursor, PointerShape::Default);
  EXPECT_TRUE(form.FFirstMove);
  EXPECT_EQ(form.Engine().FCellSizeMean, 1) << "a 64-pixel picture still gets a valid cell range";
}

TEST(FormMain, ShowSeedsFromTheTimeOfDay) {
  FakeSaverWindowHost host;
  host.now = LocalTime{2026, 12, 16, 23, 59, 59, 999};
  TFormMain form(host);
  form.FormShow();
  const PatternEngine shown = form.Engine();

  Randomize(86399999);
  PatternEngine expected;
  expected.SetUp(host.width);
  EXPECT_EQ(shown.FLayerCount, expected.FLayerCount);
  EXPECT_EQ(shown.FOffsetX, expected.FOffsetX);
  EXPECT_EQ(shown.FCellWidth, expected.FCellWidth);
}

TEST(FormMain, PointerComesBackWhenTheWindowGoes) {
  FakeSaverWindowHost host;
  {
    TFormMain first(host);
    first.FormShow();
    {
      // A later window finds the pointer already hidden and leaves it so.
      TFormMain second(host);
      second.FormShow();
      EXPECT_EQ(second.FSavedCursor, PointerShape::Hidden);
    }
    EXPECT_EQ(host.pointer, PointerShape::Hidden);
  }
  EXPECT_EQ(host.pointer, PointerShape::Default);
}

TEST(FormMain, MouseMovesBeyondSixteenPixelsEndTheSaver) {
  struct Case {
    int dx, dy;
    bool ends;
  };
  const Case cases[] = {{16, 0, false}, {-16, 16, false}, {17, 0, true},
                        {0, -17, true}, {16, 17, true},   {0, 0, false}};
  for (const Case& c : cases) {
    ShownWindow window;
    window.form->FormMouseMove(500, 300);  // only records the origin
    window.form->FormMouseMove(500 + c.dx, 300 + c.dy);
    EXPECT_EQ(window.host.calls, c.ends ? Calls{"Terminate"} : Calls{}) << c.dx << "," << c.dy;
  }
}

TEST(FormMain, FirstMoveNeverEnds) {
  ShownWindow window;
  window.form->FormMouseMove(100000, -100000);
  EXPECT_TRUE(window.host.calls.empty());
  EXPECT_FALSE(window.form->FFirstMove);
  // Small moves around that origin are ignored however often they come.
  for (int i = 0; i < 50; ++i) window.form->FormMouseMove(100000 + i % 17, -100000 - i % 17);
  EXPECT_TRUE(window.host.calls.empty());
}

TEST(FormMain, ClicksAndKeysCloseTheWindow) {
  ShownWindow click;
  click.form->FormMouseDown();
  EXPECT_EQ(click.host.calls, Calls{"Close"});

  for (char32_t key : {U'a', U'\x1b', U'\r', U'\x00e9'}) {
    ShownWindow typed;
    typed.form->FormKeyPress(key);
    EXPECT_EQ(typed.host.calls, Calls{"Close"}) << static_cast<int>(key);
  }
}

TEST(FormMain, TickStopsItsTimerPaintsAndRestartsIt) {
  ShownWindow window;
  window.form->Timer1Timer();
  EXPECT_EQ(window.host.calls, (Calls{"StopTimer", "ShowChanges", "StartTimer"}));
  bool painted = false;
  for (int y = 0; y < window.host.height; ++y)
    for (int x = 0; x < window.host.width; ++x) painted |= window.host.picture->At(x, y) != 0;
  EXPECT_TRUE(painted);
}

TEST(FormMain, SpaceClosesThenSavesThePictureWithTheTimerStopped) {
  ShownWindow window;
  window.form->FormKeyPress(U' ');
  const std::string path = "C:\\Savers\\data\\Pic20260304050607008.bmp";
  EXPECT_EQ(window.host.calls, (Calls{"Close", "StopTimer", "CreateFolder C:\\Savers\\data",
                                      "SavePicture " + path, "ShowMessage Pic saved as " + path,
                                      "StartTimer"}));
}

TEST(FormMain, SnapshotLeavesAStoppedTimerStopped) {
  ShownWindow window;
  window.host.timerRunning = false;
  window.form->FormKeyPress(U' ');
  EXPECT_EQ(window.host.calls.back().rfind("ShowMessage", 0), 0u);
  EXPECT_FALSE(window.host.timerRunning);
}

TEST(FormMain, FailedSnapshotReportsAndDoesNotRestartTheTimer) {
  ShownWindow window;
  window.host.saveOutcome = Outcome::Fail("Cannot write C:\\Savers\\data\\Pic1.bmp: Access is denied.");
  window.form->FormKeyPress(U' ');
  ASSERT_GE(window.host.calls.size(), 2u);
  EXPECT_EQ(window.host.calls.back(), "ShowError Cannot write C:\\Savers\\data\\Pic1.bmp: Access is denied.");
  EXPECT_FALSE(window.host.timerRunning);
  for (const std::string& call : window.host.calls) EXPECT_NE(call.rfind("ShowMessage", 0), 0u) << call;
}

}  // namespace
}  // namespace parqueta
