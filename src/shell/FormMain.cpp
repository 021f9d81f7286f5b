#include "FormMain.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/StdioFile.h"
#include "common/TimeStamp.h"
#include "engine/Random.h"

namespace parqueta {

namespace {
constexpr char32_t kTab = U'\t';

// A picture is at least one pixel each way, whatever size a window reports.
SurfaceSize AtLeastOnePixel(SurfaceSize size) { return {std::max(1, size.width), std::max(1, size.height)}; }

// The error shown when a snapshot went nowhere: each folder's failure, which
// names the file and the system's reason, on a line of its own.
std::string SnapshotFailure(const std::vector<std::string>& failures) {
  if (failures.empty()) return "the picture was not saved: there is no folder to save it in";
  if (failures.size() == 1) return failures.front();
  std::string text = "the picture could not be saved anywhere:";
  for (const std::string& failure : failures) {
    text += "\n";
    text += failure;
  }
  return text;
}

}  // namespace

TFormMain::TFormMain(SaverSurface& surface, SaverServices& services, bool mainWindow, bool ownsPointer)
    : surface_(surface), services_(services), mainWindow_(mainWindow), ownsPointer_(ownsPointer) {}

Outcome TFormMain::TakeScreenCopy() {
  auto made = surface_.MakePicture(AtLeastOnePixel(surface_.ClientSize()), PictureStart::ScreenCopy);
  if (!made.Succeeded()) {
    picture_ = nullptr;
    return Outcome::Fail(made.Error());
  }
  picture_ = made.Value();
  return Outcome::Ok();
}

void TFormMain::FormShow() {
  if (picture_ == nullptr) {
    if (const Outcome copied = TakeScreenCopy(); !copied.Succeeded()) {
      services_.TerminateWithError(copied.Error());
      return;
    }
  }
  FFirstMove = true;
  if (ownsPointer_) {
    FSavedCursor = services_.ApplicationPointer();
    services_.SetApplicationPointer(PointerShape::Hidden);
  }
  SetUpPattern();
  shown_ = true;
}

void TFormMain::SetUpPattern() {
  // Every window seeds the shared generator again, so windows shown within the
  // same millisecond start from the same set-up.
  Randomize(MillisecondsOfDay(services_.Now()));
  engine_.SetUp(picture_->Width());
  surface_.StartTimer();
}

void TFormMain::FormMouseMove(int x, int y) {
  if (FFirstMove) {
    // The first event after showing only sets the reference point.
    FFirstMove = false;
    FMouseOriginX = x;
    FMouseOriginY = y;
    return;
  }
  if (std::abs(FMouseOriginX - x) > kMoveTolerance || std::abs(FMouseOriginY - y) > kMoveTolerance) {
    services_.Terminate();
  }
}

void TFormMain::FormMouseDown() { Close(); }

void TFormMain::FormKeyPress(char32_t character, bool altHeld) {
  // Keys that type nothing (Shift, the arrows, function keys) never count; Tab
  // moves the focus in a form rather than typing, and a key pressed with Alt is a
  // system key.
  if (character == 0 || character == kTab || altHeld) return;
  Close();
  if (character == U' ') Snapshot();
}

void TFormMain::Close() {
  if (mainWindow_) {
    services_.Terminate();
  } else {
    hidden_ = true;
    surface_.Hide();
  }
}

void TFormMain::Timer1Timer() {
  // Stopped for the tick and started again after it, so the next tick comes a full
  // interval after this one ends and a slow machine paints fewer, never piled-up, ticks.
  surface_.StopTimer();
  if (picture_ == nullptr) return;
  engine_.Tick(*picture_);
  const std::optional<PresentCost> cost = surface_.AreaCost();
  surface_.ShowAreas(*picture_, cost ? merger_.Merge(picture_->ChangedRects(), *cost) : picture_->ChangedRects());
  picture_->ForgetChanges();
  surface_.StartTimer();
}

void TFormMain::FormPaint(const Rect& area) {
  if (picture_ == nullptr) return;
  const Rect clipped = Intersection(area, picture_->Bounds());
  if (!clipped.Empty()) surface_.ShowAreas(*picture_, {&clipped, 1});
}

void TFormMain::FormResize(SurfaceSize size) {
  if (picture_ == nullptr) return;
  size = AtLeastOnePixel(size);
  if (size == SurfaceSize{picture_->Width(), picture_->Height()}) return;

  // What was painted so far stays where it was; the new picture replaces the old
  // buffer, so the overlap is kept aside first.
  const int keptWidth = std::min(size.width, picture_->Width());
  const int keptHeight = std::min(size.height, picture_->Height());
  Picture kept(keptWidth, keptHeight);
  for (int y = 0; y < keptHeight; ++y) std::copy_n(picture_->Row(y), keptWidth, kept.Row(y));

  surface_.StopTimer();
  auto made = surface_.MakePicture(size, PictureStart::Black);
  if (!made.Succeeded()) {
    picture_ = nullptr;
    services_.TerminateWithError(made.Error());
    return;
  }
  picture_ = made.Value();
  for (int y = 0; y < keptHeight; ++y) std::copy_n(kept.Row(y), keptWidth, picture_->Row(y));
  // The whole new picture goes up with the next tick, whatever the engine touches.
  picture_->MarkChanged(picture_->Bounds());
  SetUpPattern();
}

void TFormMain::Snapshot() {
  if (picture_ == nullptr) return;
  // No tick of this window runs until the snapshot is done, not even while its
  // message is up.
  const bool timerWasRunning = surface_.TimerRunning();
  surface_.StopTimer();

  // One name for every folder tried, so the file is the same wherever it lands.
  const ImageFormat format = services_.SnapshotFormat();
  const std::string name = "Pic" + TimeStampText(services_.Now()) + FileExtension(format);
  std::vector<std::string> failures;
  for (const Result<std::filesystem::path>& folder : services_.SnapshotFolders()) {
    if (!folder.Succeeded()) {
      failures.push_back(folder.Error());
      continue;
    }
    const std::filesystem::path path = folder.Value() / name;
    if (const Outcome created = services_.CreateFolder(folder.Value()); !created.Succeeded()) {
      failures.push_back("cannot write " + Quoted(PathText(path)) + ": " + created.Error());
      continue;
    }
    if (const Outcome saved = services_.SavePicture(*picture_, path, format); !saved.Succeeded()) {
      failures.push_back(saved.Error());
      continue;
    }
    services_.ShowMessage("Pic saved as " + PathText(path));
    if (timerWasRunning) surface_.StartTimer();
    return;
  }
  // The timer stays stopped: this window has failed at what the user asked. On
  // the main window the program is already ending; the failure must not end
  // with it unseen, nor leave a status that says all went well.
  if (mainWindow_) {
    services_.TerminateWithError(SnapshotFailure(failures));
  } else {
    services_.ShowError(SnapshotFailure(failures));
  }
}

}  // namespace parqueta
