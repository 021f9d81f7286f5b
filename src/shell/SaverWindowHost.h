#pragma once

#include <string>

#include "common/LocalTime.h"
#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta {

// The pointer shapes the saver sets for its own windows.
enum class PointerShape { Default, Hidden };

// What one saver window is on a platform: its timer, its pixels, its pointer, its
// place in the program. TFormMain drives the saver's behaviour through this and
// never touches the OS itself, so the same rules hold on every platform and can be
// tested against a fake.
class SaverWindowHost {
 public:
  virtual ~SaverWindowHost() = default;

  // The 40 ms timer. Stopping a stopped timer or starting a running one is harmless.
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  virtual bool TimerRunning() const = 0;

  // Asks to close this window: the main window's close ends the program, any other
  // window only hides.
  virtual void Close() = 0;
  // Asks the whole program to end, whichever window asks.
  virtual void Terminate() = 0;

  // The pointer shape over all of the program's windows.
  virtual PointerShape ApplicationPointer() const = 0;
  virtual void SetApplicationPointer(PointerShape shape) = 0;

  // The picture this window shows, made at the size of the area the window covers
  // and holding a copy of what the screen shows there.
  virtual Picture& MakePictureFromScreen() = 0;
  // Repaints the picture's changed areas on the screen.
  virtual void ShowChanges(Picture& picture) = 0;

  virtual LocalTime Now() const = 0;

  // Where snapshots go: a folder (made when missing), the separator its paths use,
  // and the file name extension, which also picks the file format.
  virtual std::string SnapshotFolder() const = 0;
  virtual char PathSeparator() const = 0;
  virtual std::string SnapshotExtension() const = 0;
  // Creates the folder and any missing parents; the outcome is not examined, a
  // failure shows when the file is written.
  virtual void CreateFolder(const std::string& folder) = 0;
  // Writes the picture to path, whole or not at all.
  virtual Outcome SavePicture(const Picture& picture, const std::string& path) = 0;

  // A modal box with one OK button and no icon; the pointer is visible while it is up.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
};

}  // namespace parqueta
