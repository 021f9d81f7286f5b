#include "AboutWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "AboutFonts.h"
#include "XHandles.h"
#include "AboutInput.h"
#include "AboutPaint.h"
#include "AboutPalette.h"
#include "AboutPicture.h"
#include "AboutScreenArea.h"
#include "AboutProperties.h"
#include "Monitors.h"
#include "XErrorTrap.h"
#include "about/AboutContent.h"
#include "about/FormSettings.h"
#include "common/FileVersion.h"
#include "common/OpenDocument.h"

namespace parqueta::x11 {

namespace {

// Names the focused control for tests and accessibility tools.
constexpr const char* kFocusProperty = "_PARQUETA_FOCUS";

enum class Look { Picture, Label, Link, Button };

// One control of the box as its own child window, so that the window tree
// shows the box's structure and each control's text.
struct ControlWindow {
  const char* name;
  AboutControl* layout;
  Look look;
  std::optional<AboutFocusable> focusable;  // for the links and Close
  Window window = 0;  // destroyed with the top-level window
  UniqueXftDraw draw;
};

AboutKey TranslateKey(XKeyEvent& key) {
  switch (XLookupKeysym(&key, 0)) {
    case XK_Tab:
      return (key.state & ShiftMask) != 0 ? AboutKey::ShiftTab : AboutKey::Tab;
    case XK_ISO_Left_Tab:
      return AboutKey::ShiftTab;
    case XK_Return:
    case XK_KP_Enter:
      return AboutKey::Enter;
    case XK_space:
      return AboutKey::Space;
    case XK_Escape:
      return AboutKey::Escape;
    default:
      return AboutKey::Other;
  }
}

class AboutWindow final : public AboutHost {
 public:
  explicit AboutWindow(Display* display) : display_(display), screen_(DefaultScreen(display)) {}

  // Opens the fonts and colours and makes the windows, unmapped; false (with a
  // message) when the display lacks what the box needs.
  bool Create();
  // Lays the box out with TFormSettings, centres it and maps it.
  void Show();
  // Handles events until the box is closed.
  void Run();

  // AboutHost
  int TextWidth(AboutFont font, const std::string& text) override { return fonts_.TextWidth(font, text); }
  int TextHeight(AboutFont font) override { return fonts_.TextHeight(font); }
  // On X the frame belongs to the window manager and lies outside the client
  // area, so the frame counts as 0 here: the client gets the whole height the
  // layout asks for (616 rather than the 582 Windows leaves inside its frame).
  int SetOuterHeight(int height) override {
    XResizeWindow(display_, topLevel_.Get(), TFormSettings::kClientWidth, static_cast<unsigned>(height));
    return height;
  }
  void FocusCloseButton() override { MoveFocus(AboutFocusable::ButtonClose); }
  std::string VersionLine() override { return FileVersionText(); }
  void OpenDocument(const std::string& target) override {
    parqueta::OpenDocument(reinterpret_cast<void*>(static_cast<std::uintptr_t>(topLevel_.Get())), target);
  }
  void CloseBox() override { closed_ = true; }

 private:
  Window MakeChild(Window parent, const AboutControl& layout, unsigned long background, long events);
  ControlWindow& Find(AboutFocusable control);
  ControlWindow* Find(Window window);
  void ApplyLayout();
  void Paint(ControlWindow& control);
  void MoveFocus(AboutFocusable control);
  void RequestKeyboardFocus();
  void Handle(XEvent& event);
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
  std::array<ControlWindow, 9> controls_{{
      {"Image1", &form_.Image1, Look::Picture, std::nullopt, 0, {}},
      {"Label1", &form_.Label1, Look::Label, std::nullopt, 0, {}},
      {"Label2", &form_.Label2, Look::Label, std::nullopt, 0, {}},
      {"LabelCopyright", &form_.LabelCopyright, Look::Label, std::nullopt, 0, {}},
      {"LabelVersionMessage", &form_.LabelVersionMessage, Look::Label, std::nullopt, 0, {}},
      {"LabelContact", &form_.LabelContact, Look::Label, std::nullopt, 0, {}},
      {"EditEmail", &form_.EditEmail, Look::Link, AboutFocusable::EditEmail, 0, {}},
      {"EditWeb", &form_.EditWeb, Look::Link, AboutFocusable::EditWeb, 0, {}},
      {"ButtonClose", &form_.ButtonClose, Look::Button, AboutFocusable::ButtonClose, 0, {}},
  }};
  AboutInput input_;
  Atom protocols_ = 0;
  Atom deleteWindow_ = 0;
  bool active_ = false;  // the box has the keyboard: focus marks are shown
  bool focusRequested_ = false;
  bool closed_ = false;
};

Window AboutWindow::MakeChild(Window parent, const AboutControl& layout, unsigned long background, long events) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.event_mask = events;
  return XCreateWindow(display_, parent, layout.left, layout.top, static_cast<unsigned>(std::max(1, layout.width)),
                       static_cast<unsigned>(std::max(1, layout.height)), 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWBackPixel | CWEventMask, &attributes);
}

bool AboutWindow::Create() {
  if (!fonts_.Open(display_, screen_)) {
    std::fputs("parqueta: no font could be opened for the About box\n", stderr);
    return false;
  }
  if (!palette_.Allocate(display_, screen_)) {
    std::fputs("parqueta: the About box's colours could not be allocated\n", stderr);
    return false;
  }

  XSetWindowAttributes attributes{};
  attributes.background_pixel = palette_.cream.Pixel();
  // Keys go to the top-level window, which holds the X input focus; the box
  // itself keeps track of which control has it.
  attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  topLevel_ = UniqueWindow(
      display_, XCreateWindow(display_, RootWindow(display_, screen_), 0, 0, TFormSettings::kClientWidth,
                              TFormSettings::kClientHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes));
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);

  panel_ = MakeChild(topLevel_.Get(), form_.PanelBase, palette_.cream.Pixel(), 0);
  SetControlClass(display_, panel_, "PanelBase");
  SetWindowText(display_, panel_, form_.PanelBase.text);

  Visual* visual = DefaultVisual(display_, screen_);
  const Colormap colormap = DefaultColormap(display_, screen_);
  hand_ = UniqueCursor(display_, XCreateFontCursor(display_, XC_hand2));
  sample_ = MakeAboutSamplePixmap(display_, screen_);
  for (ControlWindow& control : controls_) {
    unsigned long background = palette_.cream.Pixel();
    long events = ExposureMask;
    if (control.look == Look::Link) events |= ButtonPressMask | ButtonReleaseMask;
    if (control.look == Look::Button) {
      background = palette_.face.Pixel();
      events |= ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
    }
    if (control.look == Look::Picture) events = 0;  // the server paints its background pixmap
    control.window = MakeChild(panel_, *control.layout, background, events);
    SetControlClass(display_, control.window, control.name);
    SetWindowText(display_, control.window, control.layout->text);
    if (control.look == Look::Picture && sample_) XSetWindowBackgroundPixmap(display_, control.window, sample_.Get());
    if (control.look == Look::Link) XDefineCursor(display_, control.window, hand_.Get());
    if (control.look != Look::Picture) control.draw.reset(XftDrawCreate(display_, control.window, visual, colormap));
  }
  gc_ = UniqueGc(display_, XCreateGC(display_, topLevel_.Get(), 0, nullptr));
  // Without this, holding Enter in a link would send a release, and so open the
  // link, at every repeat; Windows sends one key-up at the end.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  return true;
}

void AboutWindow::Show() {
  form_.FormShow(*this);
  ApplyLayout();
  // The primary monitor comes first.
  const Rect primary = MonitorRects(display_).front();
  const ScreenArea place = CentreIn({primary.left, primary.top, primary.Width(), primary.Height()},
                                    TFormSettings::kClientWidth, form_.ClientHeight);
  XMoveWindow(display_, topLevel_.Get(), place.left, place.top);
  deleteWindow_ = SetTopLevelProperties(display_, topLevel_.Get(), about::kCaption, place.left, place.top,
                                        place.width, place.height);
  XMapSubwindows(display_, panel_);
  XMapSubwindows(display_, topLevel_.Get());
  XMapWindow(display_, topLevel_.Get());
  XFlush(display_);
}

void AboutWindow::ApplyLayout() {
  XMoveResizeWindow(display_, panel_, form_.PanelBase.left, form_.PanelBase.top,
                    static_cast<unsigned>(form_.PanelBase.width), static_cast<unsigned>(form_.PanelBase.height));
  for (ControlWindow& control : controls_) {
    const AboutControl& layout = *control.layout;
    XMoveResizeWindow(display_, control.window, layout.left, layout.top,
                      static_cast<unsigned>(std::max(1, layout.width)),
                      static_cast<unsigned>(std::max(1, layout.height)));
    // The version line and the links get their text only when shown.
    SetWindowText(display_, control.window, layout.text);
  }
}

ControlWindow& AboutWindow::Find(AboutFocusable control) {
  for (ControlWindow& candidate : controls_) {
    if (candidate.focusable == control) return candidate;
  }
  return controls_.back();
}

ControlWindow* AboutWindow::Find(Window window) {
  for (ControlWindow& control : controls_) {
    if (control.window == window) return &control;
  }
  return nullptr;
}

void AboutWindow::Paint(ControlWindow& control) {
  if (!control.draw) return;
  const AboutControl& layout = *control.layout;
  const PaintTarget target{display_, control.window, gc_.Get(),    control.draw.get(), fonts_.Get(layout.font),
                           palette_, layout.width,   layout.height};
  const bool focused = active_ && control.focusable == input_.Focus();
  switch (control.look) {
    case Look::Label:
      PaintLabel(target, layout.text);
      break;
    case Look::Link:
      PaintLink(target, layout.text, focused);
      break;
    case Look::Button:
      PaintButton(target, layout.text, focused, input_.ClosePushed());
      break;
    case Look::Picture:
      break;
  }
}

void AboutWindow::MoveFocus(AboutFocusable control) {
  const AboutFocusable before = input_.Focus();
  const bool pushed = input_.ClosePushed();
  input_.SetFocus(control);
  Refresh(before, pushed);
  // Published even when unchanged, so the property is there from the start.
  SetStringProperty(display_, topLevel_.Get(), kFocusProperty, FocusableName(input_.Focus()));
}

void AboutWindow::Refresh(AboutFocusable focusBefore, bool pushedBefore) {
  if (input_.Focus() != focusBefore) {
    SetStringProperty(display_, topLevel_.Get(), kFocusProperty, FocusableName(input_.Focus()));
    Paint(Find(focusBefore));
    Paint(Find(input_.Focus()));
  } else if (input_.ClosePushed() != pushedBefore) {
    Paint(Find(AboutFocusable::ButtonClose));
  }
}

void AboutWindow::RequestKeyboardFocus() {
  // With a window manager this is usually done already; without one nobody
  // else gives the box the keyboard. Only a viewable window can take it.
  XWindowAttributes state{};
  if (XGetWindowAttributes(display_, topLevel_.Get(), &state) == 0 || state.map_state != IsViewable) return;
  // Xlib's default error handler would end the program if the window manager
  // unmapped the box in between; that error is harmless.
  const XErrorTrap trap(display_);
  XSetInputFocus(display_, topLevel_.Get(), RevertToParent, CurrentTime);
  focusRequested_ = true;
}

void AboutWindow::Execute(AboutCommand command, bool byKey) {
  switch (command) {
    case AboutCommand::OpenEmail:
      if (byKey) {
        form_.EditEmailKeyUp(*this, TFormSettings::kEnterKey);
      } else {
        form_.EditEmailClick(*this);
      }
      break;
    case AboutCommand::OpenWeb:
      if (byKey) {
        form_.EditWebKeyUp(*this, TFormSettings::kEnterKey);
      } else {
        form_.EditWebClick(*this);
      }
      break;
    case AboutCommand::Close:
      form_.ButtonCloseClick(*this);
      break;
    case AboutCommand::Nothing:
      break;
  }
}

void AboutWindow::HandleButton(const XButtonEvent& button, ControlWindow& control) {
  // Only the left button acts, as on Windows; labels and the picture ignore it.
  if (button.button != Button1 || !control.focusable) return;
  const AboutFocusable focusBefore = input_.Focus();
  const bool pushedBefore = input_.ClosePushed();
  AboutCommand command = AboutCommand::Nothing;
  if (button.type == ButtonPress) {
    input_.PressButton(*control.focusable);
  } else {
    // The release comes to the window that had the press, wherever the pointer is.
    input_.PointerOnPressed(button.x >= 0 && button.y >= 0 && button.x < control.layout->width &&
                            button.y < control.layout->height);
    command = input_.ReleaseButton();
  }
  Refresh(focusBefore, pushedBefore);
  Execute(command, false);
}

void AboutWindow::Handle(XEvent& event) {
  ControlWindow* control = Find(event.xany.window);
  switch (event.type) {
    case Expose:
      if (control != nullptr && event.xexpose.count == 0) Paint(*control);
      break;
    case MapNotify:
      if (event.xmap.window == topLevel_.Get() && !focusRequested_) RequestKeyboardFocus();
      break;
    case FocusIn:
    case FocusOut:
      // A passing keyboard grab (a window switcher, say) leaves the focus where it was.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
          event.xfocus.detail == NotifyInferior) {
        break;
      }
      if (active_ != (event.type == FocusIn)) {
        active_ = event.type == FocusIn;
        Paint(Find(input_.Focus()));
      }
      break;
    case KeyPress:
    case KeyRelease: {
      const AboutKey key = TranslateKey(event.xkey);
      const AboutFocusable focusBefore = input_.Focus();
      const bool pushedBefore = input_.ClosePushed();
      const AboutCommand command = event.type == KeyPress ? input_.PressKey(key) : input_.ReleaseKey(key);
      Refresh(focusBefore, pushedBefore);
      Execute(command, true);
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      if (control != nullptr) HandleButton(event.xbutton, *control);
      break;
    case EnterNotify:
    case LeaveNotify:
      if (control != nullptr && control->look == Look::Button) {
        const bool pushedBefore = input_.ClosePushed();
        input_.PointerOnPressed(event.type == EnterNotify);
        Refresh(input_.Focus(), pushedBefore);
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == protocols_ && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        form_.ButtonCloseClick(*this);
      }
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    default:
      break;
  }
}

void AboutWindow::Run() {
  while (!closed_) {
    XEvent event;
    XNextEvent(display_, &event);
    Handle(event);
  }
}

}  // namespace

int RunAboutWindow(Display* display) {
  int status = 1;
  {
    AboutWindow window(display);
    if (window.Create()) {
      window.Show();
      window.Run();
      status = 0;
    }
  }
  // The windows are gone from the screen before the caller goes on.
  XSync(display, False);
  return status;
}

}  // namespace parqueta::x11
