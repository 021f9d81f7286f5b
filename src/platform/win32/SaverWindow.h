#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application.h"
#include "DibPicture.h"
#include "Handles.h"
#include "TickTimer.h"
#include "shell/FormMain.h"
#include "shell/SaverSurface.h"

namespace parqueta::win32 {

// One borderless saver window covering one monitor exactly: it draws, times and
// shows what TFormMain asks, and passes the window's messages on to it.
class SaverWindow final : public SaverSurface {
 public:
  // Creates the window hidden; null when the system refuses.
  static std::unique_ptr<SaverWindow> Create(Application& application, const RECT& monitor);
  ~SaverWindow() override;
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  // The form the window's input and timer go to; null before the session has one
  // for it and after the session has ended.
  void Attach(TFormMain* form) { form_ = form; }
  HWND Handle() const { return window_.Get(); }
  // Called when the system says the displays changed (WM_DISPLAYCHANGE).
  void OnDisplayChange(std::function<void()> handler) { displayChanged_ = std::move(handler); }
  // Covers this monitor area now, the same monitor at another resolution or
  // place; the form is told of the new size by the caller.
  void MoveTo(const RECT& monitor);
  // The tick timer the message loop waits on while it runs (null while it is
  // stopped), and what the loop calls once it has signalled.
  HANDLE PendingTick() const { return tickTimer_.Armed() ? tickTimer_.Handle() : nullptr; }
  void Tick();

  // SaverSurface
  SurfaceSize ClientSize() const override;
  Result<Picture*> MakePicture(SurfaceSize size, PictureStart start) override;
  void ShowAreas(const Picture& picture, std::span<const Rect> areas) override;
  std::optional<PresentCost> AreaCost() const override;
  void StartTimer() override;
  void StopTimer() override;
  bool TimerRunning() const override { return tickTimer_.Armed(); }
  void Show() override;
  void Hide() override { ShowWindow(window_.Get(), SW_HIDE); }

 private:
  SaverWindow(Application& application, const RECT& monitor);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // What a handler threw, shown to the user; no exception leaves the window procedure.
  void ReportFailure(const std::string& reason);
  // Passes input and the timer to the form; false when there is none to take it.
  bool Translate(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  Application& application_;
  RECT monitor_;
  UniqueWindow window_;
  std::unique_ptr<DibPicture> dib_;
  TickTimer tickTimer_;
  std::vector<unsigned char> regionBuffer_;  // kept between ticks: no allocation per tick
  TFormMain* form_ = nullptr;
  std::function<void()> displayChanged_;
};

}  // namespace parqueta::win32
