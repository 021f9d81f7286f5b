#include "Win32Program.h"

#include <cstddef>

#include "Monitors.h"
#include "Text.h"

namespace parqueta::win32 {

Win32Program::~Win32Program() { EndSaver(); }

void Win32Program::EndSaver() {
  for (const auto& window : saverWindows_) window->Attach(nullptr);
  session_.reset();
  while (!saverWindows_.empty()) saverWindows_.pop_back();
  saverMonitors_.clear();
}

bool Win32Program::AcquireSingleInstance() {
  // Owned from the start and never released: the system frees it when the process
  // ends. Any failure other than "already there" lets this instance run.
  instanceMutex_.Reset(CreateMutexW(nullptr, TRUE, L"scrnsave"));
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

StartOutcome Win32Program::ShowAboutBox() {
  application_.SetTitle(Widen(kAboutApplicationTitle));
  aboutBox_ = AboutBox::Create(application_);
  if (!aboutBox_) return StartOutcome::Fail("the About box could not be made: " + SystemErrorText(GetLastError()));
  application_.SetMainWindow(aboutBox_->Handle());
  return StartOutcome::Ok();
}

std::unique_ptr<SaverWindow> Win32Program::MakeSaverWindow(const Output& monitor) {
  std::unique_ptr<SaverWindow> window = SaverWindow::Create(application_, ToRect(monitor.area));
  if (window) window->OnDisplayChange([this] { NoteDisplayChange(); });
  return window;
}

StartOutcome Win32Program::StartSaverWindows() {
  for (const Output& monitor : MonitorOutputs()) {
    if (std::unique_ptr<SaverWindow> window = MakeSaverWindow(monitor)) {
      saverWindows_.push_back(std::move(window));
      saverMonitors_.push_back(monitor);
    }
  }
  if (saverWindows_.empty()) return StartOutcome::Fail("no saver window could be made: " + SystemErrorText(GetLastError()));
  session_ = std::make_unique<SaverSession>(application_, SessionKind::FullScreen);
  for (const auto& window : saverWindows_) window->Attach(&session_->AddWindow(*window));
  if (const Outcome started = session_->Start(); !started.Succeeded()) {
    // Nothing was shown and the pointer is as it was.
    EndSaver();
    return StartOutcome::Fail(started.Error());
  }
  application_.SetMainWindow(saverWindows_.front()->Handle());
  return StartOutcome::Ok();
}

void Win32Program::NoteDisplayChange() {
  displaysChanged_ = true;
  // Wakes the loop should nothing else be queued.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Win32Program::FollowDisplays() {
  displaysChanged_ = false;
  if (!session_) return;
  const LayoutChange change = CompareLayouts(saverMonitors_, MonitorOutputs());
  for (const LayoutChange::Moved& moved : change.moved) {
    SaverWindow& window = *saverWindows_[moved.index];
    saverMonitors_[moved.index].area = moved.area;
    window.MoveTo(ToRect(moved.area));
    session_->SurfaceResized(window);
  }
  // New windows before the old ones go: a monitor swapped for another is
  // never a moment without a window, which would end the saver.
  for (const Output& monitor : change.added) {
    if (std::unique_ptr<SaverWindow> window = MakeSaverWindow(monitor)) {
      window->Attach(&session_->AddWindow(*window));
      saverWindows_.push_back(std::move(window));
      saverMonitors_.push_back(monitor);
    }
  }
  // The last first, so the indices of the others stay right.
  for (auto index = change.removed.rbegin(); index != change.removed.rend(); ++index) {
    const auto at = static_cast<std::ptrdiff_t>(*index);
    if (!session_->RemoveWindow(*saverWindows_[*index])) return;  // the last one: the saver ends
    saverWindows_.erase(saverWindows_.begin() + at);
    saverMonitors_.erase(saverMonitors_.begin() + at);
  }
  application_.SetMainWindow(saverWindows_.front()->Handle());
}

void Win32Program::ShowUnrecognisedSwitch(const std::string& message) { application_.ShowMessageBox(message); }

void Win32Program::ShowStartFailure(const std::string& reason) { application_.ShowError(reason); }

int Win32Program::RunMessageLoop() {
  if (application_.MainWindow() == nullptr) return kExitOk;
  // The About box is laid out and shown as the loop starts, as a main window is.
  if (aboutBox_) aboutBox_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (aboutBox_ && aboutBox_->TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (displaysChanged_) FollowDisplays();
  }
  return application_.ExitStatus();
}

}  // namespace parqueta::win32
