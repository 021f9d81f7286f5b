#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/LocalTime.h"
#include "common/PictureFile.h"
#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta {

// The pointer shapes the saver sets over its own windows.
enum class PointerShape { Default, Hidden };

// What the program offers all of its saver windows: the pointer, the end of the
// program, the clock, folders and files, messages for the user.
class SaverServices {
 public:
  virtual ~SaverServices() = default;

  // Asks the whole program to end once control returns to its event loop.
  virtual void Terminate() = 0;
  // Ends the program with a failure status once control returns to its event
  // loop, after telling the user why: even when an end was asked already, the
  // user sees the reason (a box waits for OK) before the program goes.
  virtual void TerminateWithError(const std::string& reason) = 0;

  // The pointer shape over all of the program's windows.
  virtual PointerShape ApplicationPointer() const = 0;
  virtual void SetApplicationPointer(PointerShape shape) = 0;

  virtual LocalTime Now() const = 0;

  // The folders a snapshot may go to, in the order they are tried: the first
  // one the file can be written in takes it. An entry the platform could not
  // even name carries the reason instead.
  virtual std::vector<Result<std::filesystem::path>> SnapshotFolders() const = 0;
  virtual ImageFormat SnapshotFormat() const = 0;
  // Creates the folder and any missing parents; one that exists already is
  // fine. The reason names the folder.
  virtual Outcome CreateFolder(const std::filesystem::path& folder) = 0;
  // Writes the picture whole or not at all (SavePictureFile on a real platform).
  virtual Outcome SavePicture(const Picture& picture, const std::filesystem::path& path, ImageFormat format) = 0;

  // A modal box with one OK button; the pointer is visible while it is up.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
};

}  // namespace parqueta
