#include "Win32Program.h"

#include "Monitors.h"
#include "Text.h"

namespace parqueta::win32 {

Win32Program::~Win32Program() { EndSaver(); }

void Win32Program::EndSaver() {
  for (const auto& window : saverWindows_) window->Attach(nullptr);
  session_.reset();
  while (!saverWindows_.empty()) saverWindows_.pop_back();
}

bool Win32Program::AcquireSingleInstance() {
  // Owned from the start and never released: the system frees it when the process
  // ends. Any failure other than "already there" lets this instance run.
  instanceMutex_.Reset(CreateMutexW(nullptr, TRUE, L"scrnsave"));
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

void Win32Program::ShowAboutBox() {
  application_.SetTitle(Widen(kAboutApplicationTitle));
  aboutBox_ = AboutBox::Create(application_);
  if (aboutBox_) application_.SetMainWindow(aboutBox_->Handle());
}

void Win32Program::StartSaverWindows() {
  for (const RECT& monitor : MonitorRects()) {
    if (std::unique_ptr<SaverWindow> window = SaverWindow::Create(application_, monitor)) {
      saverWindows_.push_back(std::move(window));
    }
  }
  if (saverWindows_.empty()) return;
  session_ = std::make_unique<SaverSession>(application_, SessionKind::FullScreen);
  for (const auto& window : saverWindows_) window->Attach(&session_->AddWindow(*window));
  if (const Outcome started = session_->Start(); !started.Succeeded()) {
    // Nothing was shown and the pointer is as it was: say why and end.
    EndSaver();
    application_.ShowError(started.Error());
    startFailure_ = kExitFailure;
    return;
  }
  application_.SetMainWindow(saverWindows_.front()->Handle());
}

void Win32Program::ShowUnrecognisedSwitch(const std::string& message) { application_.ShowMessageBox(message); }

int Win32Program::RunMessageLoop() {
  if (startFailure_ != kExitOk) return startFailure_;
  if (application_.MainWindow() == nullptr) return kExitOk;
  // The About box is laid out and shown as the loop starts, as a main window is.
  if (aboutBox_) aboutBox_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (aboutBox_ && aboutBox_->TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return application_.ExitStatus();
}

}  // namespace parqueta::win32
