// xprobe: what the Linux end-to-end tests need to see of the X server, and the
// plain window that parqueta -window-id draws into.
//
//   xprobe window W H RRGGBB     makes a childless WxH window with that background,
//                                maps it, prints its id (0x...) once it is shown,
//                                then waits: SIGUSR1 destroys the window (the probe
//                                stays, printing "destroyed"); SIGUSR2 does the same
//                                right after asking for its whole area to be
//                                exposed again, in one go; SIGTERM or SIGINT
//                                destroys it and ends the probe. It never lives
//                                longer than 5 minutes.
//   xprobe savers                one line per top-level window named "Parqueta":
//                                "ID WxH+X+Y mapped|unmapped override|managed
//                                INSTANCE/CLASS", in creation order (ids ascending)
//   xprobe share WIN RRGGBB [X Y W H]
//                                per mille of the pixels of WIN (an id or "root"),
//                                or of that part of it, that are exactly RRGGBB
//   xprobe changes WIN N SECONDS [X Y W H]
//                                waits until the pixels have changed N times
//                                (each read compared with the one before); exit
//                                0 when they did, 1 when SECONDS ran out, 3 when
//                                the window went away
//   xprobe fill RRGGBB X Y W H   paints a rectangle on the root window
//   xprobe delete WIN            asks WIN to close as a window manager does
//                                (WM_PROTOCOLS / WM_DELETE_WINDOW)
//   xprobe wait-mapped N SECONDS polls (every few milliseconds) until N windows
//                                named "Parqueta" are mapped; exit 1 if they are
//                                not within SECONDS
//   xprobe hold-grabs            grabs the keyboard and pointer, prints "held",
//                                and keeps them until SIGTERM or SIGINT (at most
//                                5 minutes)
//   xprobe suspend-saver         suspends the server's screen saver as a video
//                                player does (XScreenSaverSuspend), prints
//                                "suspended", and keeps it so until SIGTERM or
//                                SIGINT (at most 5 minutes)
//   xprobe focus                 the window holding the keyboard focus
//   xprobe grabbed               exit 0 when another client holds both the
//                                keyboard and the pointer grab
//   xprobe cursor                "blank" when the pointer's image shows nothing,
//                                else "visible WxH" ("unknown" without XFixes)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#ifdef XPROBE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

int g_lastError = 0;
int RecordError(Display*, XErrorEvent* event) {
  g_lastError = event->error_code;
  return 0;
}

[[noreturn]] void Usage() {
  std::fputs("usage: xprobe window W H RRGGBB | savers | share WIN RRGGBB [X Y W H] |\n"
             "       changes WIN N SECONDS [X Y W H] | fill RRGGBB X Y W H | delete WIN | focus | grabbed |\n"
             "       wait-mapped N SECONDS | hold-grabs | suspend-saver | cursor\n",
             stderr);
  std::exit(2);
}

long Number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 0);
  if (end == text || *end != '\0') Usage();
  return value;
}

unsigned long Colour(const char* text) {
  std::string hex = text;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) Usage();
  return std::strtoul(hex.c_str(), nullptr, 16);
}

Window WindowArgument(Display* display, const char* text) {
  if (std::strcmp(text, "root") == 0) return DefaultRootWindow(display);
  return static_cast<Window>(Number(text));
}

// The pixel value of 0xRRGGBB in the default visual (TrueColor on the test server).
unsigned long PixelOf(Display* display, unsigned long rgb) {
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  auto scale = [](unsigned long value, unsigned long mask) {
    if (mask == 0) return 0ul;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return ((value * top + 127) / 255) << shift;
  };
  return scale((rgb >> 16) & 0xFF, visual->red_mask) | scale((rgb >> 8) & 0xFF, visual->green_mask) |
         scale(rgb & 0xFF, visual->blue_mask);
}

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// The area asked for on the command line (argv[first..first+3]), or the whole window.
bool AreaOf(Display* display, Window window, int argc, char** argv, int first, Area& area) {
  XWindowAttributes attributes{};
  g_lastError = 0;
  if (!XGetWindowAttributes(display, window, &attributes) || g_lastError != 0) return false;
  if (argc >= first + 4) {
    area = {static_cast<int>(Number(argv[first])), static_cast<int>(Number(argv[first + 1])),
            static_cast<int>(Number(argv[first + 2])), static_cast<int>(Number(argv[first + 3]))};
  } else {
    area = {0, 0, attributes.width, attributes.height};
  }
  return true;
}

// The pixels of the area, row by row, or nothing when the window cannot be read.
bool ReadPixels(Display* display, Window window, const Area& area, std::vector<unsigned long>& pixels) {
  g_lastError = 0;
  XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  XSync(display, False);
  if (image == nullptr || g_lastError != 0) {
    if (image != nullptr) XDestroyImage(image);
    return false;
  }
  pixels.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  std::size_t i = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) pixels[i++] = XGetPixel(image, x, y) & 0xFFFFFFul;
  }
  XDestroyImage(image);
  return true;
}

volatile sig_atomic_t g_signal = 0;
int g_wakeWrite = -1;
void OnSignal(int number) {
  g_signal = number;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_wakeWrite, &byte, 1);
}

int MakeWindow(Display* display, int argc, char** argv) {
  if (argc != 5) Usage();
  const int width = static_cast<int>(Number(argv[2]));
  const int height = static_cast<int>(Number(argv[3]));
  const unsigned long background = PixelOf(display, Colour(argv[4]));

  int wake[2];
  if (pipe(wake) != 0) return 1;
  g_wakeWrite = wake[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaction(number, &action, nullptr);

  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  // Override-redirect and at a fixed place: nothing else decides where it goes.
  attributes.override_redirect = True;
  Window window = XCreateWindow(display, DefaultRootWindow(display), 40, 40, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
  XStoreName(display, window, "xprobe-target");
  XMapRaised(display, window);
  // Shown means mapped and its background painted (the first Expose).
  for (bool mapped = false, exposed = false; !(mapped && exposed);) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) mapped = true;
    if (event.type == Expose) exposed = true;
  }
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
    poll(fds, 2, 1000);
    if (g_signal == 0) continue;
    const int number = g_signal;
    g_signal = 0;
    char drained[16];
    [[maybe_unused]] const ssize_t got = read(wake[0], drained, sizeof drained);
    if (window != 0) {
      // Exposures first: whoever draws in the window gets them just before it goes.
      if (number == SIGUSR2) XClearArea(display, window, 0, 0, 0, 0, True);
      XDestroyWindow(display, window);
      XSync(display, False);
      window = 0;
      std::puts("destroyed");
      std::fflush(stdout);
    }
    if (number != SIGUSR1 && number != SIGUSR2) return 0;
  }
  return 0;
}

// The mapped top-level windows named "Parqueta".
int MappedSavers(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  int mapped = 0;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    g_lastError = 0;
    if (!XFetchName(display, children[i], &name) || name == nullptr) continue;
    const bool ours = std::strcmp(name, "Parqueta") == 0;
    XFree(name);
    XWindowAttributes attributes{};
    if (ours && XGetWindowAttributes(display, children[i], &attributes) && g_lastError == 0 &&
        attributes.map_state == IsViewable) {
      ++mapped;
    }
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

int WaitMapped(Display* display, int argc, char** argv) {
  if (argc != 4) Usage();
  const long wanted = Number(argv[2]);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(std::atof(argv[3]) * 1000));
  while (MappedSavers(display) < wanted) {
    if (std::chrono::steady_clock::now() >= deadline) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

int HoldGrabs(Display* display) {
  int wake[2];
  if (pipe(wake) != 0) return 1;
  g_wakeWrite = wake[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGTERM, SIGINT}) sigaction(number, &action, nullptr);
  const Window root = DefaultRootWindow(display);
  if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess ||
      XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
    std::fputs("xprobe: cannot grab\n", stderr);
    return 1;
  }
  XSync(display, False);
  std::puts("held");
  std::fflush(stdout);
  pollfd fd{wake[0], POLLIN, 0};
  poll(&fd, 1, 5 * 60 * 1000);
  return 0;
}

// Waits for SIGTERM or SIGINT, at most 5 minutes.
void WaitForSignal() {
  int wake[2];
  if (pipe(wake) != 0) return;
  g_wakeWrite = wake[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGTERM, SIGINT}) sigaction(number, &action, nullptr);
  pollfd fd{wake[0], POLLIN, 0};
  poll(&fd, 1, 5 * 60 * 1000);
}

int SuspendSaver(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
    std::fputs("xprobe: no MIT-SCREEN-SAVER extension\n", stderr);
    return 1;
  }
  XScreenSaverSuspend(display, True);
  XSync(display, False);
  std::puts("suspended");
  std::fflush(stdout);
  WaitForSignal();
  return 0;
}

int ListSavers(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 1;
  std::vector<Window> windows(children, children + count);
  if (children != nullptr) XFree(children);
  std::sort(windows.begin(), windows.end());
  for (Window window : windows) {
    char* name = nullptr;
    g_lastError = 0;
    if (!XFetchName(display, window, &name) || name == nullptr) continue;
    const bool ours = std::strcmp(name, "Parqueta") == 0;
    XFree(name);
    if (!ours) continue;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || g_lastError != 0) continue;
    XClassHint hint{};
    std::string klass = "-";
    if (XGetClassHint(display, window, &hint)) {
      klass = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    std::printf("0x%lx %dx%d+%d+%d %s %s %s\n", window, attributes.width, attributes.height, attributes.x,
                attributes.y, attributes.map_state == IsViewable ? "mapped" : "unmapped",
                attributes.override_redirect ? "override" : "managed", klass.c_str());
  }
  return 0;
}

int Share(Display* display, int argc, char** argv) {
  if (argc != 4 && argc != 8) Usage();
  const Window window = WindowArgument(display, argv[2]);
  const unsigned long wanted = PixelOf(display, Colour(argv[3]));
  Area area;
  std::vector<unsigned long> pixels;
  if (!AreaOf(display, window, argc, argv, 4, area) || !ReadPixels(display, window, area, pixels)) {
    std::fprintf(stderr, "xprobe: cannot read window %s\n", argv[2]);
    return 3;
  }
  const auto same = std::count(pixels.begin(), pixels.end(), wanted);
  std::printf("%ld\n", pixels.empty() ? 0L : static_cast<long>(same * 1000 / static_cast<long>(pixels.size())));
  return 0;
}

int Changes(Display* display, int argc, char** argv) {
  if (argc != 5 && argc != 9) Usage();
  const Window window = WindowArgument(display, argv[2]);
  const long wanted = Number(argv[3]);
  const double seconds = std::atof(argv[4]);
  Area area;
  std::vector<unsigned long> before, now;
  if (!AreaOf(display, window, argc, argv, 5, area) || !ReadPixels(display, window, area, before)) {
    std::puts("gone");
    return 3;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  long changes = 0;
  while (changes < wanted && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ReadPixels(display, window, area, now)) {
      std::printf("gone after %ld changes\n", changes);
      return 3;
    }
    if (now != before) {
      ++changes;
      before.swap(now);
    }
  }
  std::printf("%ld changes\n", changes);
  return changes >= wanted ? 0 : 1;
}

int Fill(Display* display, int argc, char** argv) {
  if (argc != 7) Usage();
  const Window root = DefaultRootWindow(display);
  GC gc = XCreateGC(display, root, 0, nullptr);
  XSetForeground(display, gc, PixelOf(display, Colour(argv[2])));
  XFillRectangle(display, root, gc, static_cast<int>(Number(argv[3])), static_cast<int>(Number(argv[4])),
                 static_cast<unsigned>(Number(argv[5])), static_cast<unsigned>(Number(argv[6])));
  XFreeGC(display, gc);
  XSync(display, False);
  return 0;
}

// delete ID [TYPE]: WM_DELETE_WINDOW as a window manager sends it, or the same
// data under another message type, which must mean nothing to the window.
int Delete(Display* display, int argc, char** argv) {
  if (argc != 3 && argc != 4) Usage();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = WindowArgument(display, argv[2]);
  event.xclient.message_type = XInternAtom(display, argc == 4 ? argv[3] : "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  g_lastError = 0;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XSync(display, False);
  return g_lastError == 0 ? 0 : 3;
}

int Focus(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  std::printf("0x%lx\n", focus);
  return 0;
}

int Grabbed(Display* display) {
  const Window root = DefaultRootWindow(display);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  std::printf("keyboard %s, pointer %s\n", keyboard == AlreadyGrabbed ? "grabbed" : "free",
              pointer == AlreadyGrabbed ? "grabbed" : "free");
  return keyboard == AlreadyGrabbed && pointer == AlreadyGrabbed ? 0 : 1;
}

int PointerImage(Display* display) {
#ifdef XPROBE_XFIXES
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::puts("unknown");
    return 0;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) {
    std::puts("unknown");
    return 0;
  }
  bool blank = true;
  for (int i = 0; i < image->width * image->height; ++i) {
    if ((image->pixels[i] & 0xFF000000ul) != 0) blank = false;
  }
  if (blank) {
    std::puts("blank");
  } else {
    std::printf("visible %dx%d\n", image->width, image->height);
  }
  XFree(image);
#else
  (void)display;
  std::puts("unknown");
#endif
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("xprobe: cannot open the display\n", stderr);
    return 2;
  }
  XSetErrorHandler(RecordError);
  const std::string command = argv[1];
  int status;
  if (command == "window") {
    status = MakeWindow(display, argc, argv);
  } else if (command == "savers") {
    status = ListSavers(display);
  } else if (command == "share") {
    status = Share(display, argc, argv);
  } else if (command == "changes") {
    status = Changes(display, argc, argv);
  } else if (command == "fill") {
    status = Fill(display, argc, argv);
  } else if (command == "wait-mapped") {
    status = WaitMapped(display, argc, argv);
  } else if (command == "hold-grabs") {
    status = HoldGrabs(display);
  } else if (command == "delete") {
    status = Delete(display, argc, argv);
  } else if (command == "suspend-saver") {
    status = SuspendSaver(display);
  } else if (command == "focus") {
    status = Focus(display);
  } else if (command == "grabbed") {
    status = Grabbed(display);
  } else if (command == "cursor") {
    status = PointerImage(display);
  } else {
    Usage();
  }
  XCloseDisplay(display);
  return status;
}
