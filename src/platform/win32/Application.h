#pragma once

#include <windows.h>

#include <string>

#include "shell/SaverWindowHost.h"

namespace parqueta::win32 {

// What all of the program's windows share: the title, the pointer shape over its
// windows, and which window is the main one.
class Application {
 public:
  Application(HINSTANCE instance, std::wstring executablePath);

  HINSTANCE Instance() const { return instance_; }
  const std::wstring& ExecutablePath() const { return executablePath_; }
  // The folder the executable lives in, with its trailing separator.
  std::wstring ExecutableFolder() const;

  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring title) { title_ = std::move(title); }

  HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(HWND window) { mainWindow_ = window; }

  PointerShape Pointer() const { return pointer_; }
  void SetPointer(PointerShape shape);
  // The cursor the pointer shape stands for (none hides it).
  HCURSOR PointerCursor() const;

  // Ends the message loop once control returns to it; a modal box that is up at
  // the time closes at once.
  void Terminate() { PostQuitMessage(0); }

  // A modal box centred on the screen with one OK button, captioned with the
  // application title; the pointer is visible while it is up.
  void ShowMessageBox(const std::string& text, UINT icon = 0);

 private:
  HINSTANCE instance_;
  std::wstring executablePath_;
  std::wstring title_;
  HWND mainWindow_ = nullptr;
  PointerShape pointer_ = PointerShape::Default;
};

// The full path of the running executable.
std::wstring RunningExecutablePath();

}  // namespace parqueta::win32
