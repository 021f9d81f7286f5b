/*
 * Writes the window properties that window managers and inspection tools read. Text passes through
 * one helper that stores each name twice, in the older ICCCM property and the newer EWMH one, and
 * byte strings end in a single replacing XChangeProperty call. The top-level setup builds on the
 * same helpers and returns the atom that its caller needs to recognise a close request.
 */
#include "AboutProperties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <memory>

#include "AboutText.h"

namespace parqueta::x11 {

namespace {

struct XFreeDeleter {
  void operator()(void* memory) const { XFree(memory); }
};

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

void ReplaceProperty(Display* display, Window window, Atom property, Atom type, const std::string& value) {
  // Format 8 makes the element count a count of bytes, so no terminating zero is stored.
  XChangeProperty(display, window, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

void SetNamePair(Display* display, Window window, const char* iccProperty, const char* ewmhProperty,
                 const std::string& utf8) {
  const Atom utf8String = Intern(display, "UTF8_STRING");
  // An e acute (C3 A9) becomes the single byte E9 and is stored as STRING. A euro sign (E2 82 AC)
  // has no Latin-1 form, so the whole text goes out unchanged as UTF8_STRING.
  if (const auto latin1 = Latin1FromUtf8(utf8)) {
    ReplaceProperty(display, window, Intern(display, iccProperty), XA_STRING, *latin1);
  } else {
    ReplaceProperty(display, window, Intern(display, iccProperty), utf8String, utf8);
  }
  ReplaceProperty(display, window, Intern(display, ewmhProperty), utf8String, utf8);
}

}  // namespace

void SetWindowText(Display* display, Window window, const std::string& utf8) {
  SetNamePair(display, window, "WM_NAME", "_NET_WM_NAME", utf8);
}

void SetControlClass(Display* display, Window window, const char* name) {
  // Xlib's prototype takes non-const strings that it only reads.
  std::string instance = name;
  std::string className = "Parqueta";
  XClassHint hint{instance.data(), className.data()};
  XSetClassHint(display, window, &hint);
}

void SetStringProperty(Display* display, Window window, const char* property, const std::string& value) {
  ReplaceProperty(display, window, Intern(display, property), XA_STRING, value);
}

Atom SetTopLevelProperties(Display* display, Window window, const std::string& title, int left, int top,
                           int width, int height) {
  SetWindowText(display, window, title);
  SetNamePair(display, window, "WM_ICON_NAME", "_NET_WM_ICON_NAME", title);

  // Minimum and maximum alike: the layout is fixed, so the box cannot be resized.
  // The position is the client area's; with the default (north-west) gravity a
  // window manager puts its frame's corner there, the same way in every one.
  const std::unique_ptr<XSizeHints, XFreeDeleter> size(XAllocSizeHints());
  // Xlib returns null when it has no memory for the structure; the box then goes without these
  // hints.
  if (size) {
    size->flags = PPosition | PSize | PMinSize | PMaxSize;
    size->x = left;
    size->y = top;
    size->width = size->min_width = size->max_width = width;
    size->height = size->min_height = size->max_height = height;
    XSetWMNormalHints(display, window, size.get());
  }

  const std::unique_ptr<XWMHints, XFreeDeleter> hints(XAllocWMHints());
  if (hints) {
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display, window, hints.get());
  }

  // XSetClassHint takes pointers to writable characters, so both strings are local copies that
  // live until the call has copied them to the server.
  std::string instance = "parqueta";
  std::string className = "Parqueta";
  XClassHint classHint{instance.data(), className.data()};
  XSetClassHint(display, window, &classHint);

  // _NET_WM_PID means something only together with the machine's name.
  char host[HOST_NAME_MAX + 1] = {};
  // The last byte of the zeroed buffer is kept out of the call, so the name is terminated even at
  // full length.
  if (gethostname(host, sizeof host - 1) == 0) {
    SetStringProperty(display, window, "WM_CLIENT_MACHINE", host);
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the process
    // number must be widened before its address is passed.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, Intern(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
  }

  Atom deleteWindow = Intern(display, "WM_DELETE_WINDOW");
  // Announcing the protocol makes a window manager send a ClientMessage on a close request instead
  // of cutting the client's connection.
  XSetWMProtocols(display, window, &deleteWindow, 1);
  return deleteWindow;
}

}  // namespace parqueta::x11
