#include "FormMain.h"

#include <cstdlib>

#include "common/TimeStamp.h"
#include "engine/Random.h"

namespace parqueta {

TFormMain::~TFormMain() { host_.SetApplicationPointer(FSavedCursor); }

void TFormMain::FormShow() {
  // Every window seeds the shared generator again, so windows shown within the
  // same millisecond start from the same set-up.
  Randomize(MillisecondsOfDay(host_.Now()));
  FFirstMove = true;
  FSavedCursor = host_.ApplicationPointer();
  host_.SetApplicationPointer(PointerShape::Hidden);
  picture_ = &host_.MakePictureFromScreen();
  engine_.SetUp(picture_->Width());
  host_.StartTimer();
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
    host_.Terminate();
  }
}

void TFormMain::FormMouseDown() { host_.Close(); }

void TFormMain::FormKeyPress(char32_t key) {
  host_.Close();
  if (key == U' ') Snapshot();
}

void TFormMain::Timer1Timer() {
  // Stopped for the tick and started again after it, so the next tick comes a full
  // interval after this one ends and a slow machine paints fewer, never piled-up, ticks.
  host_.StopTimer();
  if (picture_ != nullptr) {
    engine_.Tick(*picture_);
    host_.ShowChanges(*picture_);
  }
  host_.StartTimer();
}

void TFormMain::Snapshot() {
  if (picture_ == nullptr) return;
  // No tick of this window runs until the snapshot is done, not even while its
  // message is up.
  const bool timerWasRunning = host_.TimerRunning();
  host_.StopTimer();

  const std::string folder = host_.SnapshotFolder();
  host_.CreateFolder(folder);
  const std::string path = folder + host_.PathSeparator() + "Pic" + TimeStampText(host_.Now()) +
                           host_.SnapshotExtension();
  const Outcome saved = host_.SavePicture(*picture_, path);
  if (!saved.Succeeded()) {
    // The timer stays stopped: this window has failed at what the user asked.
    host_.ShowError(saved.Error());
    return;
  }
  host_.ShowMessage("Pic saved as " + path);
  if (timerWasRunning) host_.StartTimer();
}

}  // namespace parqueta
