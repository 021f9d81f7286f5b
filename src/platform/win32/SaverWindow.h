#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "Application.h"
#include "DibPicture.h"
#include "Handles.h"
#include "shell/FormMain.h"
#include "shell/SaverWindowHost.h"

namespace parqueta::win32 {

// One borderless saver window covering one monitor exactly: the Win32 side of
// TFormMain.
class SaverWindow final : public SaverWindowHost {
 public:
  // Creates the window hidden; null when the system refuses.
  static std::unique_ptr<SaverWindow> Create(Application& application, const RECT& monitor);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // Runs the show set-up (which copies the screen while the window is still
  // hidden) and then shows and activates the window.
  void Show();
  HWND Handle() const { return window_.Get(); }

  // SaverWindowHost
  void StartTimer() override;
  void StopTimer() override;
  bool TimerRunning() const override { return timerRunning_; }
  void Close() override;
  void Terminate() override { application_.Terminate(); }
  PointerShape ApplicationPointer() const override { return application_.Pointer(); }
  void SetApplicationPointer(PointerShape shape) override { application_.SetPointer(shape); }
  Picture& MakePictureFromScreen() override;
  void ShowChanges(Picture& picture) override;
  LocalTime Now() const override;
  std::string SnapshotFolder() const override;
  char PathSeparator() const override { return '\\'; }
  std::string SnapshotExtension() const override { return ".bmp"; }
  void CreateFolder(const std::string& folder) override;
  Outcome SavePicture(const Picture& picture, const std::string& path) override;
  void ShowMessage(const std::string& text) override { application_.ShowMessageBox(text); }
  void ShowError(const std::string& text) override { application_.ShowMessageBox(text, MB_ICONERROR); }

 private:
  SaverWindow(Application& application, const RECT& monitor);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  Application& application_;
  RECT monitor_;
  UniqueWindow window_;
  std::unique_ptr<DibPicture> dib_;
  std::unique_ptr<Picture> fallbackPicture_;  // only when the system had no memory for the DIB
  bool timerRunning_ = false;
  std::vector<unsigned char> regionBuffer_;  // kept between ticks: no allocation per tick
  // Last, so it goes first: its destructor puts the pointer back while the window
  // still exists.
  std::unique_ptr<TFormMain> form_;
};

}  // namespace parqueta::win32
