/*
 * Drives saver windows through fake services and fake surfaces and checks the calls they leave
 * behind. A SaverSession is built on the services, AddWindow ties a form to a surface, and Start
 * copies the screens and shows the windows; after that a test calls the form's event handlers
 * directly. Services and surfaces write into one shared CallLog, so comparing the log checks the
 * order of calls across both. Handlers are called after Start, and tests clear the log in between
 * so that it holds just the step being checked. The later tests use two windows to tell the main
 * window's duties from another window's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FakeSaver.h"
#include "engine/Random.h"
#include "shell/FormMain.h"
#include "shell/SaverSession.h"

namespace parqueta {
namespace {

// One saver window shown through a session of its own; the log starts empty
// after the show.
struct ShownWindow {
  // Members are built in this order and destroyed in reverse. The services and the surface write
  // to the log, and the session calls both, even while it is being destroyed, so it has to stay
  // below them.
  CallLog log;
  FakeSaverServices services{log};
  FakeSaverSurface surface{log, ""};
  SaverSession session{services, SessionKind::FullScreen};
  TFormMain& form = session.AddWindow(surface);
  // Runs after the member initialisers, so the window has already been added when the session
  // starts. A fatal ASSERT cannot be used in a constructor, hence the EXPECT.
  ShownWindow() {
    EXPECT_TRUE(session.Start().Succeeded());
    log.clear();
  }
};

TEST(FormMain, ShowCopiesTheScreenHidesThePointerAndStartsTheTimer) {
  CallLog log;
  FakeSaverServices services(log);
  FakeSaverSurface surface(log, "");
  SaverSession session(services, SessionKind::FullScreen);
  TFormMain& form = session.AddWindow(surface);
  ASSERT_TRUE(session.Start().Succeeded());
  // The whole list is compared, so an extra, missing or reordered call fails. The copy comes
  // before the show because a later one could contain the saver's own window.
  EXPECT_EQ(log, (CallLog{"CopyScreen", "HidePointer", "StartTimer", "Show"}));
  // The saved shape is the one found before the pointer was hidden; saving after hiding would give
  // Hidden here.
  EXPECT_EQ(form.FSavedCursor, PointerShape::Default);
  EXPECT_TRUE(form.FFirstMove);
  EXPECT_EQ(form.Engine().FCellSizeMean, 1) << "a 64-pixel picture still gets a valid cell range";
}

TEST(FormMain, ShowSeedsFromTheTimeOfDay) {
  CallLog log;
  FakeSaverServices services(log);
  services.now = LocalTime{2026, 12, 16, 23, 59, 59, 999};
  FakeSaverSurface surface(log, "");
  SaverSession session(services, SessionKind::FullScreen);
  TFormMain& form = session.AddWindow(surface);
  ASSERT_TRUE(session.Start().Succeeded());
  const PatternEngine shown = form.Engine();

  // 23:59:59.999 is 86399 whole seconds, so 86399 * 1000 + 999 = 86399999 milliseconds since
  // midnight, the largest seed the clock can give. The date fields add nothing to it.
  Randomize(86399999);
  PatternEngine expected;
  // With the same seed and the same width, set-up draws the same random numbers in the same order,
  // so the fields must match. A further draw between seeding and set-up in the form would break
  // this.
  expected.SetUp(surface.size.width);
  EXPECT_EQ(shown.FLayerCount, expected.FLayerCount);
  EXPECT_EQ(shown.FOffsetX, expected.FOffsetX);
  EXPECT_EQ(shown.FCellWidth, expected.FCellWidth);
}

TEST(FormMain, MouseMovesBeyondSixteenPixelsEndTheSaver) {
  struct Case {
    int dx, dy;
    bool ends;
  };
  // Each axis is judged by itself and the limit of 16 is inclusive. A move of -16,16 is about 22.6
  // pixels long and is still ignored, while 17 along one axis is enough to end the saver.
  const Case cases[] = {{16, 0, false}, {-16, 16, false}, {17, 0, true},
                        {0, -17, true}, {16, 17, true},   {0, 0, false}};
  for (const Case& c : cases) {
    // A new window for each case, because the first move after a show is used up as the origin.
    ShownWindow window;
    window.form.FormMouseMove(500, 300);  // only records the origin
    window.form.FormMouseMove(500 + c.dx, 300 + c.dy);
    EXPECT_EQ(window.log, c.ends ? CallLog{"Terminate"} : CallLog{}) << c.dx << "," << c.dy;
  }
}

TEST(FormMain, FirstMoveNeverEnds) {
  ShownWindow window;
  window.form.FormMouseMove(100000, -100000);
  EXPECT_TRUE(window.log.empty());
  EXPECT_FALSE(window.form.FFirstMove);
  // Small moves around that origin are ignored however often they come.
  for (int i = 0; i < 50; ++i) window.form.FormMouseMove(100000 + i % 17, -100000 - i % 17);
  // The offsets i % 17 run from 0 to 16, the furthest still allowed, over nearly three rounds.
  // Adding up the travel of successive moves would pass the limit within the first round.
  EXPECT_TRUE(window.log.empty());
}

TEST(FormMain, WhichKeyPressesCountAsTyping) {
  struct Case {
    char32_t character;
    bool alt;
    bool closes;
  };
  // The accented, Cyrillic and Hebrew letters lie above 0x7F, so a rule limited to ASCII would
  // fail here. Escape and Enter are control characters that do close, which means Tab has to be
  // singled out by value.
  const Case cases[] = {
      {U'a', false, true},       {U'\x1b', false, true}, {U'\r', false, true},
      {U'\x00e9', false, true},  {U'\x0436', false, true},  // a Cyrillic letter
      {U'\x05d0', false, true},                              // a Hebrew letter
      {0, false, false},                                     // Shift, arrows, F-keys
      {U'\t', false, false},                                 // moves the focus instead
      {U'a', true, false},                                   // a system key
  };
  for (const Case& c : cases) {
    ShownWindow window;
    window.form.FormKeyPress(c.character, c.alt);
    // The cast prints the code point as a number; C++20 deletes the stream operator that would
    // take a char32_t.
    EXPECT_EQ(window.log, c.closes ? CallLog{"Terminate"} : CallLog{}) << static_cast<unsigned>(c.character);
  }
}

TEST(FormMain, TickStopsItsTimerPaintsAndRestartsIt) {
  ShownWindow window;
  window.form.Timer1Timer();
  // The timer stands still while the tick paints and shows, so a slow tick cannot be overtaken by
  // the next one.
  EXPECT_EQ(window.log, (CallLog{"StopTimer", "ShowAreas", "StartTimer"}));
  bool painted = false;
  const Picture& picture = *window.surface.picture;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) painted |= picture.At(x, y) != 0;
  EXPECT_TRUE(painted);
  EXPECT_FALSE(window.surface.shownAreas.empty());
  // Were the list kept, later ticks would send these areas again and it would grow without end.
  EXPECT_TRUE(picture.ChangedRects().empty()) << "shown areas are forgotten";
}

TEST(FormMain, TickShowsItsChangesAsRecordedWhenTheSurfaceGivesNoCost) {
  ShownWindow window;
  std::size_t shown = 0;
  for (int tick = 0; tick < 8; ++tick) {
    window.form.Timer1Timer();
    EXPECT_EQ(window.surface.shownAreas, window.surface.recordedAreas) << "tick " << tick;
    shown += window.surface.shownAreas.size();
  }
  // Two empty lists are equal too, so without this check the loop above would pass even if nothing
  // had been painted.
  EXPECT_GT(shown, 0u);
}

TEST(FormMain, TickShowsItsChangesMergedToTheSurfacesBound) {
  ShownWindow window;
  // The 2 is the bound tested below: however many areas a tick records, at most two may reach the
  // surface.
  window.surface.cost = {1000, 2};
  const Picture& picture = *window.surface.picture;
  for (int tick = 0; tick < 8; ++tick) {
    std::vector<Pixel> before;
    // Copies the pixels row by row, so pixel x,y lands at y * width + x. In the 64-pixel-wide
    // picture, pixel 3,2 is entry 131.
    for (int y = 0; y < picture.Height(); ++y) before.insert(before.end(), picture.Row(y), picture.Row(y) + picture.Width());
    window.form.Timer1Timer();
    const std::vector<Rect>& shown = window.surface.shownAreas;
    EXPECT_LE(shown.size(), 2u) << "tick " << tick;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        if (picture.At(x, y) == before[static_cast<std::size_t>(y * picture.Width() + x)]) continue;
        // Right and bottom lie just outside a rectangle, hence the strict comparisons. Merged
        // areas may cover unchanged pixels as well; what counts is that no changed pixel is left
        // out.
        const bool sent = std::any_of(shown.begin(), shown.end(), [&](const Rect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        // Fatal, so one uncovered area stops the test at its first pixel instead of reporting up
        // to 64 * 48 = 3072 failures.
        ASSERT_TRUE(sent) << "tick " << tick << ": pixel " << x << "," << y << " changed but was not shown";
      }
    }
  }
}

TEST(FormMain, SpaceClosesThenSavesThePictureWithTheTimerStopped) {
  ShownWindow window;
  window.form.FormKeyPress(U' ', false);
  // Joining the parts through filesystem::path gives the expected text the separator of the
  // platform the test runs on.
  const std::string folder = PathText(std::filesystem::path("Savers") / "data");
  const std::string path = PathText(std::filesystem::path("Savers") / "data" / "Pic20260304050607008.bmp");
  // Terminate merely asks for the end, so the handler carries on and saves. The timer is stopped
  // first, which keeps a tick from painting while the picture is written, and starts again after
  // the message.
  EXPECT_EQ(window.log, (CallLog{"Terminate", "StopTimer", "CreateFolder " + folder, "SavePicture " + path,
                                 "ShowMessage Pic saved as " + path, "StartTimer"}));
}

TEST(FormMain, SnapshotTakesTheFormatsExtension) {
  ShownWindow window;
  window.services.format = ImageFormat::Png;
  window.form.FormKeyPress(U' ', false);
  EXPECT_EQ(window.log.back(), "StartTimer");
  // Entry 3 is the SavePicture call, after Terminate, StopTimer and CreateFolder. A new call
  // before the save would shift this index.
  EXPECT_NE(window.log[3].find("Pic20260304050607008.png"), std::string::npos) << window.log[3];
}

TEST(FormMain, SnapshotLeavesAStoppedTimerStopped) {
  ShownWindow window;
  // Stands for a window whose timer was not running when the key came. The snapshot has to notice
  // that and leave out the final StartTimer, or it would set a stopped window going.
  window.surface.timerRunning = false;
  window.form.FormKeyPress(U' ', false);
  // rfind with position 0 can match just at the start, which makes it a starts-with test.
  EXPECT_EQ(window.log.back().rfind("ShowMessage", 0), 0u);
  EXPECT_FALSE(window.surface.timerRunning);
}

// Space on the main window has already asked the program to end; a failure
// must still be seen and end it with a failure status, not vanish with it.
TEST(FormMain, FailedSnapshotOnTheMainWindowEndsTheProgramWithTheError) {
  ShownWindow window;
  const std::string path = PathText(std::filesystem::path("Savers") / "data" / "Pic20260304050607008.bmp");
  // The reason names another file than the path being saved, so finding it unaltered in the last
  // call proves the text is passed on and not put together again.
  window.services.saveFailures[path] = "cannot write data/Pic1.bmp: Permission denied";
  window.form.FormKeyPress(U' ', false);
  ASSERT_GE(window.log.size(), 2u);
  EXPECT_EQ(window.log.front(), "Terminate") << "the close is asked first, as before";
  EXPECT_EQ(window.log.back(), "TerminateWithError cannot write data/Pic1.bmp: Permission denied");
  EXPECT_FALSE(window.surface.timerRunning);
  for (const std::string& call : window.log) {
    EXPECT_NE(call.rfind("ShowMessage", 0), 0u) << call;
    EXPECT_NE(call.rfind("ShowError", 0), 0u) << "the error is said once, by the terminate: " << call;
  }
}

// Two places to try, as on Windows: data beside the executable, then the
// user's pictures. The first that takes the file wins; the message names it.
TEST(FormMain, SnapshotTriesTheFoldersInTurn) {
  const std::filesystem::path data = std::filesystem::path("Savers") / "data";
  const std::filesystem::path pictures = std::filesystem::path("Pictures") / "Parqueta";
  const std::string name = "Pic20260304050607008.bmp";
  const std::string d = PathText(data), dFile = PathText(data / name);
  const std::string p = PathText(pictures), pFile = PathText(pictures / name);
  using Folder = Result<std::filesystem::path>;
  struct Case {
    const char* what;
    std::vector<Folder> folders;
    // Folder failures are keyed by the folder's text and save failures by the full file path. A
    // path that is not listed succeeds.
    std::map<std::string, std::string> createFailures, saveFailures;
    CallLog expected;  // after "Terminate", "StopTimer"
  };
  // A folder that cannot be created counts as a failed write of the file meant for it, so its
  // reason gets "cannot write" and the file name in front. A save failure or an unknown folder
  // contributes its own text as it is. When both attempts fail, the two reasons follow a common
  // first line, one per line and in the order tried.
  const Case cases[] = {
      {"the first folder works",
       {Folder::Ok(data), Folder::Ok(pictures)},
       {},
       {},
       {"CreateFolder " + d, "SavePicture " + dFile, "ShowMessage Pic saved as " + dFile, "StartTimer"}},
      {"a file named data is in the way",
       {Folder::Ok(data), Folder::Ok(pictures)},
       {{d, "cannot create folder: Not a directory"}},
       {},
       {"CreateFolder " + d, "CreateFolder " + p, "SavePicture " + pFile, "ShowMessage Pic saved as " + pFile,
        "StartTimer"}},
      {"the disk fills up part-way through",
       {Folder::Ok(data), Folder::Ok(pictures)},
       {},
       {{dFile, "cannot write: No space left on device"}},
       {"CreateFolder " + d, "SavePicture " + dFile, "CreateFolder " + p, "SavePicture " + pFile,
        "ShowMessage Pic saved as " + pFile, "StartTimer"}},
      {"the first folder has no name on this system",
       {Folder::Fail("no executable folder"), Folder::Ok(pictures)},
       {},
       {},
       {"CreateFolder " + p, "SavePicture " + pFile, "ShowMessage Pic saved as " + pFile, "StartTimer"}},
      {"both fail: one error naming both attempts ends the program, the timer stays stopped",
       {Folder::Ok(data), Folder::Ok(pictures)},
       {{d, "cannot create folder 'data': Permission denied"}},
       {{pFile, "cannot write '" + pFile + "': Read-only file system"}},
       {"CreateFolder " + d, "CreateFolder " + p, "SavePicture " + pFile,
        "TerminateWithError the picture could not be saved anywhere:\ncannot write '" + dFile +
            "': cannot create folder 'data': Permission denied\ncannot write '" + pFile +
            "': Read-only file system"}},
      {"the pictures folder cannot be found either",
       {Folder::Ok(data), Folder::Fail("no Pictures folder: Element not found")},
       {},
       {{dFile, "cannot write: Permission denied"}},
       {"CreateFolder " + d, "SavePicture " + dFile,
        "TerminateWithError the picture could not be saved anywhere:\ncannot write: Permission denied\nno Pictures "
        "folder: Element not found"}},
      {"no folder at all",
       {},
       {},
       {},
       {"TerminateWithError the picture was not saved: there is no folder to save it in"}},
  };
  for (const Case& c : cases) {
    ShownWindow window;
    window.services.folders = c.folders;
    window.services.createFailures = c.createFailures;
    window.services.saveFailures = c.saveFailures;
    window.form.FormKeyPress(U' ', false);
    CallLog expected{"Terminate", "StopTimer"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(window.log, expected) << c.what;
    // The last expected call tells how the case ended: StartTimer after a save, or
    // TerminateWithError, which leaves the timer stopped.
    EXPECT_EQ(window.surface.timerRunning, c.expected.back() == "StartTimer") << c.what;
  }
}

TEST(FormMain, ResizeKeepsWhatWasPaintedAndSetsUpAfresh) {
  ShownWindow window;
  Picture& before = *window.surface.picture;
  // Row(3)[5] is the pixel at x 5, y 3, read back below as At(5, 3).
  before.Row(3)[5] = 0x123456;
  before.Row(47)[63] = 0x654321;  // outside the smaller picture
  window.log.clear();

  // Narrower but taller than the 64 by 48 picture, so one resize both cuts off columns and adds
  // rows. The part the two sizes share is 40 by 48.
  window.form.FormResize({40, 80});
  EXPECT_EQ(window.log, (CallLog{"StopTimer", "MakePicture", "StartTimer"}));
  // Looked up again through the surface, since MakePicture may have replaced the object that the
  // earlier reference points to.
  const Picture& after = *window.surface.picture;
  ASSERT_EQ(after.Width(), 40);
  ASSERT_EQ(after.Height(), 80);
  EXPECT_EQ(after.At(5, 3), 0x123456u);
  EXPECT_EQ(after.At(39, 60), 0u) << "new area starts black";
  EXPECT_EQ(after.ChangedRects().front(), after.Bounds()) << "the whole new picture goes up";
  EXPECT_EQ(window.form.Engine().FCellSizeMean, 1);

  window.log.clear();
  window.form.FormResize({40, 80});
  EXPECT_TRUE(window.log.empty()) << "the same size is no resize";
}

TEST(FormMain, ResizeWithNoPictureEndsWithTheReason) {
  ShownWindow window;
  window.surface.failPictures = true;
  window.form.FormResize({10, 10});
  EXPECT_EQ(window.log, (CallLog{"StopTimer", "MakePicture", "TerminateWithError no picture at this depth"}));
  window.log.clear();
  // Ending is merely requested, so a tick or a key can still arrive after the failed resize. The
  // handlers have to cope without a picture, and Space must not try to save one.
  window.form.Timer1Timer();
  window.form.FormKeyPress(U' ', false);
  for (const std::string& call : window.log) EXPECT_EQ(call.find("Save"), std::string::npos) << call;
}

TEST(FormMain, PaintShowsTheAreaAgainClippedToThePicture) {
  ShownWindow window;
  window.form.FormPaint({60, 40, 100, 100});
  EXPECT_EQ(window.log, CallLog{"ShowAreas"});
  // The request is cut to the picture's 64 by 48: right goes from 100 to 64 and bottom from 100 to
  // 48.
  EXPECT_EQ(window.surface.shownAreas, (std::vector<Rect>{{60, 40, 64, 48}}));
}

// Two monitors: the main window and the one shown last.
struct TwoWindows {
  CallLog log;
  FakeSaverServices services{log};
  FakeSaverSurface first{log, "first"};
  FakeSaverSurface second{log, "second"};
  // Held by pointer so that a test can end the session while the log and the surfaces still exist.
  // The two form references below must not be used after that.
  std::unique_ptr<SaverSession> session = std::make_unique<SaverSession>(services, SessionKind::FullScreen);
  TFormMain& main = session->AddWindow(first);
  TFormMain& other = session->AddWindow(second);
};

TEST(SaverSession, EveryScreenIsCopiedBeforeAnyWindowShows) {
  TwoWindows saver;
  ASSERT_TRUE(saver.session->Start().Succeeded());
  // Start goes round the windows twice. Copying and showing in a single round could put the first
  // window into the second one's copy.
  EXPECT_EQ(saver.log, (CallLog{"first CopyScreen", "second CopyScreen", "HidePointer", "first StartTimer",
                                "first Show", "HidePointer", "second StartTimer", "second Show"}));
  EXPECT_TRUE(saver.main.MainWindow());
  EXPECT_FALSE(saver.other.MainWindow());
}

TEST(SaverSession, APictureThatCannotBeMadeShowsNothing) {
  TwoWindows saver;
  saver.second.failPictures = true;
  const Outcome started = saver.session->Start();
  ASSERT_FALSE(started.Succeeded());
  EXPECT_EQ(started.Error(), "no picture at this depth");
  // The second window fails during the copying round, before the showing round has begun, so the
  // first window stays unshown although its own copy worked.
  EXPECT_EQ(saver.log, (CallLog{"first CopyScreen", "second CopyScreen"})) << "no pointer change, nothing shown";
  saver.log.clear();
  saver.session.reset();
  EXPECT_TRUE(saver.log.empty()) << "nothing to put back";
}

TEST(SaverSession, ClicksAndKeysOnOtherWindowsOnlyHideThem) {
  TwoWindows saver;
  ASSERT_TRUE(saver.session->Start().Succeeded());
  saver.log.clear();
  saver.other.FormMouseDown();
  saver.other.FormKeyPress(U'x', false);
  // Both the click and the key ask for the hide; the window does not check whether it is hidden
  // already.
  EXPECT_EQ(saver.log, (CallLog{"second Hide", "second Hide"}));
  saver.log.clear();
  saver.main.FormMouseDown();
  EXPECT_EQ(saver.log, CallLog{"Terminate"});
}

// Another window's failed snapshot only hides that window: the error is said
// and the saver goes on on the main window.
TEST(SaverSession, FailedSnapshotOnAnotherWindowIsSaidAndTheSaverGoesOn) {
  TwoWindows saver;
  ASSERT_TRUE(saver.session->Start().Succeeded());
  saver.log.clear();
  saver.services.createFailures[PathText(std::filesystem::path("Savers") / "data")] = "Permission denied";
  saver.other.FormKeyPress(U' ', false);
  ASSERT_FALSE(saver.log.empty());
  EXPECT_EQ(saver.log.front(), "second Hide");
  EXPECT_EQ(saver.log.back().rfind("ShowError cannot write ", 0), 0u) << saver.log.back();
  // Searching for the bare word also catches TerminateWithError.
  for (const std::string& call : saver.log) EXPECT_EQ(call.find("Terminate"), std::string::npos) << call;
  EXPECT_TRUE(saver.first.timerRunning) << "the main window still runs";
}

TEST(SaverSession, PointerComesBackWhenTheSessionEnds) {
  TwoWindows saver;
  ASSERT_TRUE(saver.session->Start().Succeeded());
  EXPECT_EQ(saver.other.FSavedCursor, PointerShape::Hidden) << "a later window finds it hidden";
  saver.log.clear();
  saver.session.reset();
  // The second window saved Hidden as its shape, so restoring from that one would leave the
  // pointer invisible. The shape that counts is the one found before the first window hid it.
  EXPECT_EQ(saver.log, CallLog{"ShowPointer"}) << "once, by the session, not by each window";
  EXPECT_EQ(saver.services.pointer, PointerShape::Default);
}

TEST(SaverSession, EmbeddedWindowsLeaveThePointerAlone) {
  CallLog log;
  FakeSaverServices services(log);
  FakeSaverSurface surface(log, "");
  {
    SaverSession session(services, SessionKind::Embedded);
    session.AddWindow(surface);
    ASSERT_TRUE(session.Start().Succeeded());
  }
  // The inner block has already destroyed the session, so the log covers its end as well as its
  // start.
  for (const std::string& call : log) EXPECT_EQ(call.find("Pointer"), std::string::npos) << call;
}

}  // namespace
}  // namespace parqueta
