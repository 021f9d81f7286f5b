#pragma once

#include <memory>
#include <vector>

#include "AboutBox.h"
#include "Application.h"
#include "Handles.h"
#include "SaverWindow.h"
#include "shell/ExitStatus.h"
#include "shell/MonitorFollower.h"
#include "shell/SaverSession.h"
#include "shell/StartUp.h"

namespace parqueta::win32 {

// Start-up on Windows: the single-instance mutex, the windows of each mode and the
// message loop.
class Win32Program final : public ProgramHost, private MonitorWindows {
 public:
  explicit Win32Program(Application& application) : application_(application) {}
  ~Win32Program() override;
  Win32Program(const Win32Program&) = delete;
  Win32Program& operator=(const Win32Program&) = delete;

  bool AcquireSingleInstance() override;
  StartOutcome ShowAboutBox() override;
  StartOutcome StartSaverWindows() override;
  void ShowUnrecognisedSwitch(const std::string& message) override;
  void ShowStartFailure(const std::string& reason) override;
  int RunMessageLoop() override;

 private:
  // The session goes first, putting the pointer back while its windows still
  // exist; then the windows, the last one first.
  void EndSaver();
  // MonitorWindows: a saver window for a monitor, told of display changes.
  SaverSurface* MakeWindow(const Output& monitor) override;
  void AttachForm(SaverSurface& window, TFormMain& form) override;
  void MoveWindow(SaverSurface& window, const Rect& area) override;
  void DestroyWindow(SaverSurface& window) override;
  SaverWindow& Own(const SaverSurface& window);
  // WM_DISPLAYCHANGE reaches every saver window, inside its window procedure:
  // the change is only noted there and followed once from the message loop,
  // where no window or form of the saver is in the middle of a call.
  void NoteDisplayChange();
  // Every monitor covered exactly, as the system lists them now.
  void FollowDisplays();
  // Ticks the saver windows whose tick is due, without waiting.
  void ServeDueTicks();

  Application& application_;
  UniqueHandle instanceMutex_;
  // In the order they were made, which is the session's: the first is the main
  // window.
  std::vector<std::unique_ptr<SaverWindow>> saverWindows_;
  bool displaysChanged_ = false;
  // Why the last saver window could not be made, read at once: later calls
  // overwrite the thread's error code.
  DWORD windowError_ = ERROR_SUCCESS;
  std::unique_ptr<SaverSession> session_;
  std::unique_ptr<MonitorFollower> follower_;
  std::unique_ptr<AboutBox> aboutBox_;
};

}  // namespace parqueta::win32
