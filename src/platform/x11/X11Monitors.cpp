#include "X11Monitors.h"

#include <X11/extensions/Xrandr.h>

namespace parqueta::x11 {

int MonitorEventBase(Display* display) {
  // Monitors arrived with RandR 1.5; asking an older server would be a protocol
  // error, which Xlib's default handler makes fatal.
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  const bool monitors = XRRQueryExtension(display, &eventBase, &errorBase) != 0 &&
                        XRRQueryVersion(display, &major, &minor) != 0 && (major > 1 || (major == 1 && minor >= 5));
  return monitors ? eventBase : -1;
}

std::vector<Output> RandrMonitors(Display* display) {
  std::vector<Output> outputs;
  if (MonitorEventBase(display) < 0) return outputs;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (monitors == nullptr) return outputs;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    Output output{"", {m.x, m.y, m.x + m.width, m.y + m.height}};
    if (output.area.Empty()) continue;
    if (char* name = m.name != None ? XGetAtomName(display, m.name) : nullptr) {
      output.name = name;
      XFree(name);
    }
    // The primary monitor first: its window is the main one, as on Windows.
    if (m.primary) {
      outputs.insert(outputs.begin(), std::move(output));
    } else {
      outputs.push_back(std::move(output));
    }
  }
  XRRFreeMonitors(monitors);
  return outputs;
}

std::vector<Output> MonitorOutputs(Display* display) {
  std::vector<Output> outputs = RandrMonitors(display);
  if (outputs.empty()) {
    const int screen = DefaultScreen(display);
    outputs.push_back({"", {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}});
  }
  return outputs;
}

}  // namespace parqueta::x11
