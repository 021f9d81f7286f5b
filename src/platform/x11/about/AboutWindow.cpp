/*
 * Runs the About box as a tree of X windows: a top-level window, a panel, and one child per
 * remaining control. The form holds layout and behaviour and calls back through the host methods,
 * while the input object holds focus and the pushed state and turns keys and clicks into commands.
 * Each input event follows one path: note the old state, feed the input object, repaint the
 * difference, then carry out the command. Create must succeed before Show, and Show comes before
 * the event loop, which ends once the closed flag is set.
 */
#include "AboutWindow.h"

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "AboutKeys.h"
#include "AboutPaint.h"
#include "AboutPicture.h"
#include "AboutProperties.h"
#include "BuildVersion.h"
#include "DisplayResolution.h"
#include "XdgOpen.h"
#include "about/AboutContent.h"
#include "about/AboutGeometry.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

namespace parqueta::x11 {

namespace {

// Names the focused control for tests and accessibility tools.
constexpr const char* kFocusProperty = "_PARQUETA_FOCUS";

// Links a control to its place in the tab order by comparing names, so both tables must spell a
// name alike. A control that is not in the tab order gets nothing and can take neither focus nor
// clicks.
std::optional<AboutFocusable> FocusableOf(const AboutControl& control) {
  for (AboutFocusable focusable : kAboutTabOrder) {
    if (std::string_view(control.name) == FocusableName(focusable)) return focusable;
  }
  return std::nullopt;
}

// X refuses a window with a zero width or height (BadValue), and a negative number would turn into
// a huge unsigned one; 0 and -3 both become 1.
unsigned Extent(int pixels) { return static_cast<unsigned>(std::max(1, pixels)); }

}  // namespace

AboutWindow::AboutWindow(Display* display, int dpi)
    : display_(display), screen_(DefaultScreen(display)), form_(LayoutScale(dpi)) {
  std::size_t next = 0;
  for (AboutControl* control : form_.Controls()) {
    // The array has one slot fewer than the control table, so skipping the one panel is what keeps
    // the index in range. The slots point into form_, which therefore has to stay in place as long
    // as they do.
    if (control->kind == AboutControlKind::Panel) continue;
    controls_[next].control = control;
    controls_[next].focusable = FocusableOf(*control);
    ++next;
  }
}

int AboutWindow::SetOuterHeight(int height) {
  // On X the frame belongs to the window manager and lies outside the client
  // area, so the frame counts as 0 here: the client gets the whole height the
  // layout asks for (616 rather than the 582 Windows leaves inside its frame).
  XResizeWindow(display_, topLevel_.Get(), Extent(form_.ClientWidth), Extent(height));
  // The full height is reported back as granted, since no part of it is taken by a frame.
  return height;
}

std::optional<FileVersion> AboutWindow::ReadFileVersion() { return BuildVersion(); }

void AboutWindow::OpenDocument(const std::string& target) { XdgOpen(target); }

// The bounds are relative to the parent, as X expects. The result is a plain window id without an
// owner: destroying the top-level window destroys its children too.
Window AboutWindow::MakeChild(Window parent, const AboutControl& layout, unsigned long background, long events) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.event_mask = events;
  return XCreateWindow(display_, parent, layout.bounds.left, layout.bounds.top, Extent(layout.bounds.Width()),
                       Extent(layout.bounds.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                       CWBackPixel | CWEventMask, &attributes);
}

// Fonts and colours come first, because the windows need the colours' pixel values and a failure
// here leaves no window behind. Nothing is mapped yet.
Outcome AboutWindow::Create() {
  if (!fonts_.Open(display_, screen_, form_)) return Outcome::Fail("no font could be opened for the About box");
  if (!palette_.Allocate(display_, screen_)) return Outcome::Fail("the About box's colours could not be allocated");

  XSetWindowAttributes attributes{};
  attributes.background_pixel = palette_.cream.Pixel();
  // Keys go to the top-level window, which holds the X input focus; the box
  // itself keeps track of which control has it.
  attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  // Position 0,0 and this size are provisional; Show moves the window, and the form may change its
  // height through SetOuterHeight.
  topLevel_ = UniqueWindow(display_, XCreateWindow(display_, RootWindow(display_, screen_), 0, 0,
                                                   Extent(form_.ClientWidth), Extent(form_.ClientHeight), 0,
                                                   CopyFromParent, InputOutput, CopyFromParent,
                                                   CWBackPixel | CWEventMask, &attributes));
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);

  // The panel selects no events and gets its colour from the server, so it never needs a repaint
  // from here.
  panel_ = MakeChild(topLevel_.Get(), form_.PanelBase, palette_.cream.Pixel(), 0);
  SetControlClass(display_, panel_, form_.PanelBase.name);
  SetWindowText(display_, panel_, form_.PanelBase.text);

  Visual* visual = DefaultVisual(display_, screen_);
  const Colormap colormap = DefaultColormap(display_, screen_);
  hand_ = UniqueCursor(display_, XCreateFontCursor(display_, XC_hand2));
  sample_ = MakeAboutSamplePixmap(display_, screen_, form_.Image1.bounds.Width(), form_.Image1.bounds.Height());
  // The background and event mask are chosen by kind before the window is made, so that each
  // control receives just the events it acts on.
  for (ControlWindow& control : controls_) {
    const AboutControl& layout = *control.control;
    unsigned long background = palette_.cream.Pixel();
    long events = ExposureMask;
    switch (layout.kind) {
      case AboutControlKind::LinkEdit:
        events |= ButtonPressMask | ButtonReleaseMask;
        break;
      case AboutControlKind::Button:
        background = palette_.face.Pixel();
        events |= ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
        break;
      case AboutControlKind::Image:
        events = 0;  // the server paints its background pixmap
        break;
      case AboutControlKind::Panel:
      case AboutControlKind::Label:
        break;
    }
    control.window = MakeChild(panel_, layout, background, events);
    SetControlClass(display_, control.window, layout.name);
    SetWindowText(display_, control.window, layout.text);
    if (layout.kind == AboutControlKind::Image) {
      // Without a picture the window keeps its cream background and so blends into the panel.
      if (sample_) XSetWindowBackgroundPixmap(display_, control.window, sample_.Get());
    } else {
      // The Xft drawable must match the window's visual. The children inherit theirs through the
      // parents from the root window, which uses the default visual.
      control.draw.reset(XftDrawCreate(display_, control.window, visual, colormap));
    }
    if (layout.kind == AboutControlKind::LinkEdit) XDefineCursor(display_, control.window, hand_.Get());
  }
  gc_ = UniqueGc(display_, XCreateGC(display_, topLevel_.Get(), 0, nullptr));
  // Without this, holding Enter in a link would send a release, and so open the
  // link, at every repeat; Windows sends one key-up at the end.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  return Outcome::Ok();
}

// The form runs first, as it can still change texts, bounds, height and focus; ApplyLayout then
// copies the results to the windows. Mapping goes from the inside out, so the box appears with its
// children in place rather than filling up piece by piece.
void AboutWindow::Show() {
  form_.FormShow(*this);
  ApplyLayout();
  // The primary monitor comes first.
  const Rect place = CentredOn(MonitorOutputs(display_).front().area, form_.ClientWidth, form_.ClientHeight);
  XMoveWindow(display_, topLevel_.Get(), place.left, place.top);
  // The atom is stored before the window is mapped, so a close request can be recognised from the
  // first event on.
  deleteWindow_ = SetTopLevelProperties(display_, topLevel_.Get(), about::kCaption, place.left, place.top,
                                        place.Width(), place.Height());
  XMapSubwindows(display_, panel_);
  XMapSubwindows(display_, topLevel_.Get());
  XMapWindow(display_, topLevel_.Get());
  XFlush(display_);
}

void AboutWindow::ApplyLayout() {
  const Rect& panel = form_.PanelBase.bounds;
  XMoveResizeWindow(display_, panel_, panel.left, panel.top, Extent(panel.Width()), Extent(panel.Height()));
  for (ControlWindow& control : controls_) {
    const AboutControl& layout = *control.control;
    XMoveResizeWindow(display_, control.window, layout.bounds.left, layout.bounds.top, Extent(layout.bounds.Width()),
                      Extent(layout.bounds.Height()));
    // The version line and the links get their text only when shown.
    SetWindowText(display_, control.window, layout.text);
  }
}

// An empty focusable never equals a value, so labels and the picture are passed over. The last
// control stands in when nothing matches, because a reference has to refer to something.
ControlWindow& AboutWindow::Find(AboutFocusable control) {
  for (ControlWindow& candidate : controls_) {
    if (candidate.focusable == control) return candidate;
  }
  return controls_.back();
}

// Gives null for the top-level window and the panel, which have no slot; callers must check for
// it.
ControlWindow* AboutWindow::Find(Window window) {
  for (ControlWindow& control : controls_) {
    if (control.window == window) return &control;
  }
  return nullptr;
}

// Draws straight from the current form and input state, so it can be called at any time after
// Create and needs no record of what changed. The picture has no drawable and returns at once.
void AboutWindow::Paint(ControlWindow& control) {
  if (!control.draw) return;
  const AboutControl& layout = *control.control;
  const PaintTarget target{display_,
                           control.window,
                           gc_.Get(),
                           control.draw.get(),
                           fonts_.Get(layout.font),
                           palette_,
                           layout.bounds.Width(),
                           layout.bounds.Height(),
                           layout.textLeft,
                           std::max(1, form_.Scale().Apply(1))};
  // The focus mark needs both the box to hold the keyboard and this control to hold the focus; a
  // control without a focusable never matches.
  const bool focused = active_ && control.focusable == input_.Focus();
  switch (layout.kind) {
    case AboutControlKind::Label:
      PaintLabel(target, layout.text);
      break;
    case AboutControlKind::LinkEdit:
      PaintLink(target, layout.text, focused);
      break;
    case AboutControlKind::Button:
      PaintButton(target, layout.text, focused, input_.ClosePushed());
      break;
    case AboutControlKind::Panel:
    case AboutControlKind::Image:
      break;
  }
}

// The old state is read before SetFocus because Refresh can only find the difference by
// comparison.
void AboutWindow::MoveFocus(AboutFocusable control) {
  const AboutFocusable before = input_.Focus();
  const bool pushed = input_.ClosePushed();
  input_.SetFocus(control);
  Refresh(before, pushed);
  // Published even when unchanged, so the property is there from the start.
  SetStringProperty(display_, topLevel_.Get(), kFocusProperty, FocusableName(input_.Focus()));
}

// A focus change repaints the control that lost it and the one that gained it. If Close is one of
// the two, that repaint shows its pushed state as well, so the second branch is needed only when
// the focus stayed put.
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
  // The map state can change between the check above and this request, hence the trap around it.
  XSetInputFocus(display_, topLevel_.Get(), RevertToParent, CurrentTime);
  // Set only after a real request: an early return above leaves it false, and the next MapNotify
  // tries again.
  focusRequested_ = true;
}

// Hands the command to the form's own handlers, passing this window as host so that they can call
// OpenDocument or CloseBox on it.
void AboutWindow::Execute(AboutCommand command, bool byKey) {
  switch (command) {
    case AboutCommand::OpenEmail:
      if (byKey) {
        // The pressed key has already been reduced to a command, so the handler is given the Enter
        // key it takes as its argument.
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

// Press and release both pass through here, but only a release can yield a command; after a press
// it stays Nothing and Execute does nothing.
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
    const Rect& bounds = control.control->bounds;
    // Coordinates are relative to the control and may be negative or beyond its size while the
    // button is held. With a width of 75, x = 74 is inside and x = 75 is outside. The position
    // must be passed on before ReleaseButton, which ends the press.
    input_.PointerOnPressed(button.x >= 0 && button.y >= 0 && button.x < bounds.Width() &&
                            button.y < bounds.Height());
    command = input_.ReleaseButton();
  }
  // Repainting precedes the command, so the control's new look is requested before a handler
  // closes the box or starts the opener.
  Refresh(focusBefore, pushedBefore);
  Execute(command, false);
}

void AboutWindow::Handle(XEvent& event) {
  // Null for events of the top-level window, such as keys and focus changes, so the cases that use
  // it test it first.
  ControlWindow* control = Find(event.xany.window);
  switch (event.type) {
    case Expose:
      // Expose events for one window come in a series with count falling to 0; painting at the
      // last one draws the control once instead of once per uncovered rectangle.
      if (control != nullptr && event.xexpose.count == 0) Paint(*control);
      break;
    case MapNotify:
      // The flag limits this to one successful request, so a box that is hidden and mapped again
      // does not pull the keyboard to itself.
      if (event.xmap.window == topLevel_.Get() && !focusRequested_) RequestKeyboardFocus();
      break;
    case FocusIn:
    case FocusOut:
      // A passing keyboard grab (a window switcher, say) leaves the focus where it was.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
          event.xfocus.detail == NotifyInferior) {
        break;
      }
      // Several focus events can report the same state; only a real change repaints, and only the
      // focused control shows the difference.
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
      // Both directions go to the input object, which decides whether the press or the release of
      // a key yields the command.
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
      if (control != nullptr && control->Kind() == AboutControlKind::Button) {
        const bool pushedBefore = input_.ClosePushed();
        input_.PointerOnPressed(event.type == EnterNotify);
        // Crossing the edge leaves the focus alone, so the current focus is passed as the old one
        // and Refresh compares only the pushed state.
        Refresh(input_.Focus(), pushedBefore);
      }
      break;
    case ClientMessage:
      // The message type alone is not enough, since WM_PROTOCOLS carries several protocols; the
      // first data item says which one is meant. A match takes the same route as the Close button.
      if (event.xclient.message_type == protocols_ && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        form_.ButtonCloseClick(*this);
      }
      break;
    case MappingNotify:
      // Xlib caches the keyboard mapping, so without this call later key lookups would go by the
      // old layout.
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    default:
      break;
  }
}

// The window is shown before the loop starts, and both the connection and the loop get the same
// closed test, so a handler that closes the box needs no other signal to end the run.
int RunAboutWindow(AboutWindow& window, linux::SaverLoop& loop) {
  Display* display = window.XDisplay();
  window.Show();
  X11Connection connection(display, [&](XEvent& event) { window.Handle(event); }, [&] { return window.Closed(); });
  loop.Run(connection, [&] { return window.Closed(); });
  return 0;
}

}  // namespace parqueta::x11
