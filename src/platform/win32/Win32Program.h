#pragma once

#include <memory>
#include <vector>

#include "AboutBox.h"
#include "Application.h"
#include "Handles.h"
#include "SaverWindow.h"
#include "shell/ExitStatus.h"
#include "shell/OutputLayout.h"
#include "shell/SaverSession.h"
#include "shell/StartUp.h"

namespace parqueta::win32 {

// Start-up on Windows: the single-instance mutex, the windows of each mode and the
// message loop.
class Win32Program final : public ProgramHost {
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
  // A saver window for this monitor, told of display changes; null when the
  // system refuses.
  std::unique_ptr<SaverWindow> MakeSaverWindow(const Output& monitor);
  // WM_DISPLAYCHANGE reaches every saver window, inside its window procedure:
  // the change is only noted there and followed once from the message loop,
  // where no window or form of the saver is in the middle of a call.
  void NoteDisplayChange();
  // Every monitor covered exactly, as the system lists them now.
  void FollowDisplays();

  Application& application_;
  UniqueHandle instanceMutex_;
  std::vector<std::unique_ptr<SaverWindow>> saverWindows_;
  // The monitor each saver window covers, in the same order.
  std::vector<Output> saverMonitors_;
  bool displaysChanged_ = false;
  std::unique_ptr<SaverSession> session_;
  std::unique_ptr<AboutBox> aboutBox_;
};

}  // namespace parqueta::win32
