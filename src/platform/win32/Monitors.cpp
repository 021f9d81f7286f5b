/*
 * Lists the displays through a callback that appends to a vector passed by address in the LPARAM,
 * and falls back to one unnamed primary display when that yields nothing.
 */
#include "Monitors.h"

#include "Text.h"

namespace parqueta::win32 {

namespace {
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the extended structure, which has room for
  // szDevice.
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<Output>*>(context)->push_back({Narrow(info.szDevice), {r.left, r.top, r.right, r.bottom}});
  }
  return TRUE;
}
}  // namespace

std::vector<Output> MonitorOutputs() {
  std::vector<Output> outputs;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&outputs));
  if (outputs.empty()) {
    // No monitor list at all: the primary display is still there.
    outputs.push_back({"", {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}});
  }
  return outputs;
}

}  // namespace parqueta::win32
