#include "Win32Program.h"

#include "Monitors.h"
#include "Text.h"

namespace parqueta::win32 {

Win32Program::~Win32Program() {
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
    std::unique_ptr<SaverWindow> window = SaverWindow::Create(application_, monitor);
    if (!window) continue;
    if (saverWindows_.empty()) application_.SetMainWindow(window->Handle());
    window->Show();
    saverWindows_.push_back(std::move(window));
  }
}

void Win32Program::ShowUnrecognisedSwitch(const std::string& message) { application_.ShowMessageBox(message); }

void Win32Program::RunMessageLoop() {
  if (application_.MainWindow() == nullptr) return;
  // The About box is laid out and shown as the loop starts, as a main window is.
  if (aboutBox_) aboutBox_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (aboutBox_ && aboutBox_->TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace parqueta::win32
