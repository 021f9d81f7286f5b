#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/ExitStatus.h"
#include "shell/SaverServices.h"

namespace parqueta::win32 {

// What all of the program's windows share: the title, the pointer shape over its
// windows, which window is the main one, the end of the program and its status,
// the clock, the snapshot folders and the message boxes.
class Application final : public SaverServices {
 public:
  Application(HINSTANCE instance, std::wstring executablePath);

  HINSTANCE Instance() const { return instance_; }
  const std::wstring& ExecutablePath() const { return executablePath_; }
  std::filesystem::path ExecutableFolder() const;

  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring title) { title_ = std::move(title); }

  HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(HWND window) { mainWindow_ = window; }

  // The cursor the pointer shape stands for (none hides it).
  HCURSOR PointerCursor() const;

  // The process exit status once the message loop has ended: kExitOk, or
  // kExitFailure after TerminateWithError.
  int ExitStatus() const { return exitStatus_; }

  // A modal box centred on the screen with one OK button, captioned with the
  // application title; the pointer is visible while it is up.
  void ShowMessageBox(const std::string& text, UINT icon = 0);
  // What serves the saver windows' ticks that are due; called while a box is
  // up, whose own message loop knows nothing of their timers.
  void SetTickServer(std::function<void()> serveTicks) { serveTicks_ = std::move(serveTicks); }
  void ServeTicks() {
    if (serveTicks_) serveTicks_();
  }

  // While a box of the program's own is up or closing: the activation it takes
  // and gives back is no other program's.
  bool MessageBoxUp() const { return messageBoxesUp_ > 0; }

  // SaverServices
  // Ends the message loop once control returns to it; a modal box that is up at
  // the time closes at once.
  void Terminate() override { PostQuitMessage(0); }
  // The error box waits for OK even when Terminate came first.
  void TerminateWithError(const std::string& reason) override;
  PointerShape ApplicationPointer() const override { return pointer_; }
  void SetApplicationPointer(PointerShape shape) override;
  LocalTime Now() const override;
  // "data" beside the executable, then Parqueta in the user's Pictures folder:
  // a saver installed where the user may not write still keeps its pictures.
  // Installed in the Windows folder or below it, only the Pictures folder.
  std::vector<Result<std::filesystem::path>> SnapshotFolders() const override;
  ImageFormat SnapshotFormat() const override { return ImageFormat::Bmp; }
  Outcome CreateFolder(const std::filesystem::path& folder) override;
  Outcome SavePicture(const Picture& picture, const std::filesystem::path& path, ImageFormat format) override {
    return SavePictureFile(picture, path, format);
  }
  void ShowMessage(const std::string& text) override { ShowMessageBox(text); }
  void ShowError(const std::string& text) override { ShowMessageBox(text, MB_ICONERROR); }

 private:
  HINSTANCE instance_;
  std::wstring executablePath_;
  std::wstring title_;
  HWND mainWindow_ = nullptr;
  PointerShape pointer_ = PointerShape::Default;
  int exitStatus_ = kExitOk;
  int messageBoxesUp_ = 0;
  std::function<void()> serveTicks_;
};

// The full path of the running executable.
std::wstring RunningExecutablePath();

}  // namespace parqueta::win32
