#include "Win32Program.h"

#include <algorithm>

#include "Monitors.h"
#include "Text.h"

namespace parqueta::win32 {

namespace {

// ": " and the system's reason; a refused window may leave no error code, and
// "the operation completed successfully" would be no reason at all.
std::string WindowFailureReason(DWORD error) {
  return error == ERROR_SUCCESS ? ": the system gave no reason" : ": " + SystemErrorText(error);
}

}  // namespace

Win32Program::~Win32Program() { EndSaver(); }

void Win32Program::EndSaver() {
  application_.SetTickServer(nullptr);
  for (const auto& window : saverWindows_) window->Attach(nullptr);
  follower_.reset();
  session_.reset();
  while (!saverWindows_.empty()) saverWindows_.pop_back();
}

bool Win32Program::AcquireSingleInstance() {
  // Owned from the start and never released: the system frees it when the process
  // ends. Any failure other than "already there" lets this instance run.
  instanceMutex_.Reset(CreateMutexW(nullptr, TRUE, L"scrnsave"));
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

StartOutcome Win32Program::ShowAboutBox() {
  std::wstring programTitle = application_.Title();
  application_.SetTitle(Widen(kAboutApplicationTitle));
  aboutBox_ = AboutBox::Create(application_);
  if (!aboutBox_) {
    const DWORD error = GetLastError();
    // The box that says so is the program's, not the About box's.
    application_.SetTitle(std::move(programTitle));
    return StartOutcome::Fail("the About box could not be made" + WindowFailureReason(error));
  }
  application_.SetMainWindow(aboutBox_->Handle());
  return StartOutcome::Ok();
}

SaverSurface* Win32Program::MakeWindow(const Output& monitor) {
  std::unique_ptr<SaverWindow> window = SaverWindow::Create(application_, ToRect(monitor.area));
  if (!window) {
    windowError_ = GetLastError();
    return nullptr;
  }
  window->OnDisplayChange([this] { NoteDisplayChange(); });
  saverWindows_.push_back(std::move(window));
  return saverWindows_.back().get();
}

void Win32Program::AttachForm(SaverSurface& window, TFormMain& form) { Own(window).Attach(&form); }

void Win32Program::MoveWindow(SaverSurface& window, const Rect& area) { Own(window).MoveTo(ToRect(area)); }

void Win32Program::DestroyWindow(SaverSurface& window) {
  std::erase_if(saverWindows_, [&](const auto& owned) { return owned.get() == &window; });
}

SaverWindow& Win32Program::Own(const SaverSurface& window) {
  return **std::find_if(saverWindows_.begin(), saverWindows_.end(),
                        [&](const auto& owned) { return owned.get() == &window; });
}

StartOutcome Win32Program::StartSaverWindows() {
  session_ = std::make_unique<SaverSession>(application_, SessionKind::FullScreen);
  follower_ = std::make_unique<MonitorFollower>(*session_, static_cast<MonitorWindows&>(*this));
  follower_->Follow(MonitorOutputs());
  if (saverWindows_.empty()) {
    EndSaver();
    return StartOutcome::Fail("no saver window could be made" + WindowFailureReason(windowError_));
  }
  if (const Outcome started = session_->Start(); !started.Succeeded()) {
    // Nothing was shown and the pointer is as it was.
    EndSaver();
    return StartOutcome::Fail(started.Error());
  }
  application_.SetMainWindow(saverWindows_.front()->Handle());
  application_.SetTickServer([this] { ServeDueTicks(); });
  return StartOutcome::Ok();
}

void Win32Program::ServeDueTicks() {
  for (std::size_t i = 0; i < saverWindows_.size(); ++i) {
    const HANDLE tick = saverWindows_[i]->PendingTick();
    if (tick != nullptr && WaitForSingleObject(tick, 0) == WAIT_OBJECT_0) saverWindows_[i]->Tick();
  }
}

void Win32Program::NoteDisplayChange() {
  displaysChanged_ = true;
  // Wakes the loop should nothing else be queued.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Win32Program::FollowDisplays() {
  displaysChanged_ = false;
  if (!follower_) return;
  if (!follower_->Follow(MonitorOutputs())) return;  // the last one went: the saver ends
  application_.SetMainWindow(saverWindows_.front()->Handle());
}

void Win32Program::ShowUnrecognisedSwitch(const std::string& message) { application_.ShowMessageBox(message); }

void Win32Program::ShowStartFailure(const std::string& reason) { application_.ShowError(reason); }

int Win32Program::RunMessageLoop() {
  if (application_.MainWindow() == nullptr) return kExitOk;
  // The About box is laid out and shown as the loop starts, as a main window is.
  if (aboutBox_) aboutBox_->Show();
  std::vector<HANDLE> ticks;
  std::vector<SaverWindow*> ticking;
  for (;;) {
    // The saver windows' tick timers are waited on beside the messages, and a
    // tick that is due goes before the messages queued meanwhile.
    ticks.clear();
    ticking.clear();
    for (const auto& window : saverWindows_) {
      if (const HANDLE tick = window->PendingTick(); tick != nullptr && ticks.size() < MAXIMUM_WAIT_OBJECTS - 1) {
        ticks.push_back(tick);
        ticking.push_back(window.get());
      }
    }
    const DWORD count = static_cast<DWORD>(ticks.size());
    const DWORD woken = MsgWaitForMultipleObjectsEx(count, ticks.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken < WAIT_OBJECT_0 + count) {
      ticking[woken - WAIT_OBJECT_0]->Tick();
      if (displaysChanged_) FollowDisplays();
      continue;
    }
    // Should the wait itself fail, the messages are still waited for, never spun on.
    if (woken == WAIT_FAILED) WaitMessage();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return application_.ExitStatus();
      if (aboutBox_ && aboutBox_->TranslateDialogMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
      // A window may have gone with a display change: the ticks are gathered anew.
      if (displaysChanged_) {
        FollowDisplays();
        break;
      }
    }
  }
}

}  // namespace parqueta::win32
