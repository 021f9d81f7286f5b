#pragma once

#include <memory>
#include <vector>

#include "AboutBox.h"
#include "Application.h"
#include "Handles.h"
#include "SaverWindow.h"
#include "shell/StartUp.h"

namespace parqueta::win32 {

// Start-up on Windows: the single-instance mutex, the windows of each mode and the
// message loop.
class Win32Program final : public ProgramHost {
 public:
  explicit Win32Program(Application& application) : application_(application) {}
  // The windows go in the reverse order of their creation, so the first one, going
  // last, puts back the pointer shape that was there before the saver.
  ~Win32Program() override;

  bool AcquireSingleInstance() override;
  void ShowAboutBox() override;
  void StartSaverWindows() override;
  void ShowUnrecognisedSwitch(const std::string& message) override;
  void RunMessageLoop() override;

 private:
  Application& application_;
  UniqueHandle instanceMutex_;
  std::vector<std::unique_ptr<SaverWindow>> saverWindows_;
  std::unique_ptr<AboutBox> aboutBox_;
};

}  // namespace parqueta::win32
