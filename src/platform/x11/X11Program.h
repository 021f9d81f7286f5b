#pragma once

#include <memory>
#include <string>

#include "X11Handles.h"
#include "platform/linux/LinuxProgram.h"
#include "platform/linux/SaverLoop.h"

namespace parqueta::x11 {

class AboutWindow;
class X11Application;
class X11FullScreenSaver;

// Start-up on an X server: the display is opened only when the About box or
// the saver needs it.
class X11Program final : public linux::LinuxProgram {
 public:
  X11Program();
  ~X11Program() override;

  StartOutcome ShowAboutBox() override;
  StartOutcome StartSaverWindows() override;
  int RunMessageLoop() override;

 private:
  // The About box's, while it is up.
  UniqueDisplay aboutDisplay_;
  std::unique_ptr<linux::SaverLoop> aboutLoop_;
  std::unique_ptr<AboutWindow> about_;
  // The saver's.
  std::unique_ptr<X11Application> application_;
  std::unique_ptr<X11FullScreenSaver> saver_;
};

// Opens the display named by $DISPLAY; null when it cannot.
UniqueDisplay OpenDisplay();
// Why the display named by $DISPLAY could not be opened.
std::string NoDisplayReason();

}  // namespace parqueta::x11
