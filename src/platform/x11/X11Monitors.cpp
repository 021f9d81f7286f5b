#include "X11Monitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace parqueta::x11 {

namespace {

// Monitors arrived with RandR 1.5; asking an older server would be a protocol
// error, which Xlib's default handler makes fatal.
bool HasMonitors(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) != 0 && XRRQueryVersion(display, &major, &minor) != 0 &&
         (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

std::vector<Rect> MonitorRects(Display* display) {
  std::vector<Rect> rects;
  const Window root = DefaultRootWindow(display);
  if (HasMonitors(display)) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors != nullptr) {
      for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        const Rect rect{m.x, m.y, m.x + m.width, m.y + m.height};
        if (rect.Empty()) continue;
        // The primary monitor first: its window is the main one, as on Windows.
        if (m.primary) {
          rects.insert(rects.begin(), rect);
        } else {
          rects.push_back(rect);
        }
      }
      XRRFreeMonitors(monitors);
    }
  }
  if (rects.empty()) {
    const int screen = DefaultScreen(display);
    rects.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
  }
  return rects;
}

}  // namespace parqueta::x11
