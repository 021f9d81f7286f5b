#pragma once

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>

#include "AboutFonts.h"
#include "AboutPalette.h"
#include "ControlWindow.h"
#include "about/AboutInput.h"
#include "about/FormSettings.h"
#include "platform/linux/SaverLoop.h"
#include "platform/x11/X11Handles.h"
#include "common/Result.h"

namespace parqueta::x11 {

class AboutWindow;

// Shows the About box and handles its events on the loop until it is closed,
// or SIGTERM, SIGINT or SIGHUP asks the program to end; the result is the
// process exit status (0 for both).
int RunAboutWindow(AboutWindow& window, linux::SaverLoop& loop);

// The About box as X windows: TFormSettings's controls, each a child window of
// a cream panel, laid out for the display's resolution.
class AboutWindow final : public AboutHost {
 public:
  AboutWindow(Display* display, int dpi);

  // Opens the fonts and colours and makes the windows, unmapped; fails, saying
  // why, when the display lacks what the box needs.
  Outcome Create();
  Display* XDisplay() const { return display_; }
  // Lays the box out with TFormSettings, centres it and maps it.
  void Show();
  // Handles one event.
  void Handle(XEvent& event);
  bool Closed() const { return closed_; }

  // AboutHost
  TextExtent MeasureText(AboutFont font, const std::string& text) override { return fonts_.Measure(font, text); }
  int TextHeight(AboutFont font) override { return fonts_.TextHeight(font); }
  int SetOuterHeight(int height) override;
  void FocusCloseButton() override { MoveFocus(AboutFocusable::ButtonClose); }
  std::optional<FileVersion> ReadFileVersion() override;
  void OpenDocument(const std::string& target) override;
  void CloseBox() override { closed_ = true; }

 private:
  Window MakeChild(Window parent, const AboutControl& layout, unsigned long background, long events);
  ControlWindow& Find(AboutFocusable control);
  ControlWindow* Find(Window window);
  void ApplyLayout();
  void Paint(ControlWindow& control);
  void MoveFocus(AboutFocusable control);
  void RequestKeyboardFocus();
  void HandleButton(const XButtonEvent& button, ControlWindow& control);
  // Carries out a command; byKey tells the links' key-up handlers from their click handlers.
  void Execute(AboutCommand command, bool byKey);
  // Repaints what an input changed and publishes a new focus.
  void Refresh(AboutFocusable focusBefore, bool pushedBefore);

  Display* display_;
  int screen_;
  TFormSettings form_;
  AboutFonts fonts_;
  AboutPalette palette_;
  UniqueCursor hand_;
  UniquePixmap sample_;
  UniqueGc gc_;
  // Declared before the controls: their Xft drawables go before the windows.
  UniqueWindow topLevel_;
  Window panel_ = 0;
  // Every control of the table but the panel, in the table's order.
  std::array<ControlWindow, kAboutControlTable.size() - 1> controls_;
  AboutInput input_;
  Atom protocols_ = 0;
  Atom deleteWindow_ = 0;
  bool active_ = false;  // the box has the keyboard: focus marks are shown
  bool focusRequested_ = false;
  bool closed_ = false;
};

}  // namespace parqueta::x11
