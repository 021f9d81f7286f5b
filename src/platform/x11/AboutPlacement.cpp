#include "AboutPlacement.h"

#include <X11/extensions/Xrandr.h>

#include "AboutHandles.h"

namespace parqueta::x11 {

namespace {

// Monitors arrived with RandR 1.5; asking an older server would be a protocol
// error, which Xlib's default handler makes fatal.
bool HasMonitors(Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) != 0 && XRRQueryVersion(display, &major, &minor) != 0 &&
         (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

ScreenArea PrimaryMonitor(Display* display, int screen) {
  const ScreenArea whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  if (!HasMonitors(display)) return whole;
  int count = 0;
  const UniqueMonitors monitors(XRRGetMonitors(display, RootWindow(display, screen), True, &count));
  if (!monitors || count <= 0) return whole;
  const XRRMonitorInfo* chosen = monitors.get();
  for (int i = 0; i < count; ++i) {
    if (monitors.get()[i].primary) {
      chosen = &monitors.get()[i];
      break;
    }
  }
  return {chosen->x, chosen->y, chosen->width, chosen->height};
}

}  // namespace parqueta::x11
