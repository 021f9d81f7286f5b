#pragma once

#include "SaverServices.h"
#include "SaverSurface.h"
#include "engine/PatternEngine.h"

namespace parqueta {

// One saver window's behaviour: it starts from a copy of the screen, lets the
// pattern engine paint on it every tick, and ends the saver when the user moves
// the mouse, clicks or types; a space also keeps the picture as a file. A platform
// gives it a surface to draw on and translates its events into these handlers.
class TFormMain {
 public:
  static constexpr int kTimerIntervalMs = 40;
  // Pointer movements up to this far from where it was first seen are ignored.
  static constexpr int kMoveTolerance = 16;

  // The main window's close ends the program; any other window's only hides it.
  // A window that does not own the pointer (one drawn inside another program's
  // window) leaves its shape alone.
  TFormMain(SaverSurface& surface, SaverServices& services, bool mainWindow, bool ownsPointer);
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Copies the screen under the surface into a new picture; the saver copies every
  // window's area before it shows any of them.
  Outcome TakeScreenCopy();
  // The show set-up: seed, hide the pointer, set up the pattern on the screen
  // copy, start the timer.
  void FormShow();
  // x and y in this window's client pixels.
  void FormMouseMove(int x, int y);
  void FormMouseDown();
  // A key press as the platform reports it: the character it types (0 for none)
  // and whether Alt was held. Only typing counts: not Tab, not a key pressed with
  // Alt, not a key that types nothing.
  void FormKeyPress(char32_t character, bool altHeld);
  void Timer1Timer();
  // The surface now covers another size: a new picture keeps what was painted so
  // far and the pattern is set up afresh for it.
  void FormResize(SurfaceSize size);
  // The platform lost this area of the window (it was covered): paint it again.
  void FormPaint(const Rect& area);
  // Closes this window: the main window's close ends the program.
  void Close();

  const PatternEngine& Engine() const { return engine_; }
  bool Shown() const { return shown_; }
  // Shown and not hidden since by a click or a key.
  bool Visible() const { return shown_ && !hidden_; }
  bool MainWindow() const { return mainWindow_; }
  // The main window's monitor has gone: this window's close now ends the program.
  void MakeMainWindow() { mainWindow_ = true; }

  bool FFirstMove = true;
  int FMouseOriginX = 0;
  int FMouseOriginY = 0;
  PointerShape FSavedCursor = PointerShape::Default;

 private:
  void SetUpPattern();
  // Keeps the picture painted so far as a file named after the moment.
  void Snapshot();

  SaverSurface& surface_;
  SaverServices& services_;
  bool mainWindow_;
  const bool ownsPointer_;
  PatternEngine engine_;
  Picture* picture_ = nullptr;
  AreaMerger merger_;
  bool shown_ = false;
  bool hidden_ = false;
};

}  // namespace parqueta
