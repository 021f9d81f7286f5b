#pragma once

#include "X11Handles.h"
#include "platform/linux/LinuxProgram.h"

namespace parqueta::x11 {

// Start-up on an X server: the display is opened only when the About box or
// the saver needs it.
class X11Program final : public linux::LinuxProgram {
 protected:
  int RunAboutBox() override;
  int RunSaver() override;
};

// Opens the display named by $DISPLAY, or says on stderr why it cannot.
UniqueDisplay OpenDisplayOrSay();

}  // namespace parqueta::x11
