#pragma once

#include "SaverWindowHost.h"
#include "engine/PatternEngine.h"

namespace parqueta {

// One saver window's behaviour: it starts from a copy of the screen, lets the
// pattern engine paint on it every tick, and ends the saver when the user moves
// the mouse, clicks or types; a space also keeps the picture as a file.
class TFormMain {
 public:
  static constexpr int kTimerIntervalMs = 40;
  // Pointer movements up to this far from where it was first seen are ignored.
  static constexpr int kMoveTolerance = 16;

  explicit TFormMain(SaverWindowHost& host) : host_(host) {}
  // Puts back the pointer shape that was in force when the window was shown.
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // The show set-up: seed, hide the pointer, copy the screen, set up the pattern,
  // start the timer.
  void FormShow();
  // x and y in this window's client pixels.
  void FormMouseMove(int x, int y);
  void FormMouseDown();
  // Any key that produces a character; platform backends pass nothing else.
  void FormKeyPress(char32_t key);
  void Timer1Timer();

  const PatternEngine& Engine() const { return engine_; }
  bool Shown() const { return picture_ != nullptr; }

  bool FFirstMove = true;
  int FMouseOriginX = 0;
  int FMouseOriginY = 0;
  PointerShape FSavedCursor = PointerShape::Default;

 private:
  // Keeps the picture painted so far as a file named after the moment.
  void Snapshot();

  SaverWindowHost& host_;
  PatternEngine engine_;
  Picture* picture_ = nullptr;
};

}  // namespace parqueta
