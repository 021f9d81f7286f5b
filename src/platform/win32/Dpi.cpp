/*
 * Answers each sizing question with user32's DPI-aware call when this Windows exports it, and
 * otherwise with the older call that knows one resolution for the whole desktop. The entry points
 * are looked up once, on first use, and kept for the rest of the process. A null pointer among
 * them is what selects the older call.
 */
#include "Dpi.h"

namespace parqueta::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// The user32 entry point when this Windows has it. Through void(*)() because
// a cast between unrelated function types is what the compiler warns of.
template <typename Function>
Function User32(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

struct DpiFunctions {
  GetDpiForWindowFn getDpiForWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
  GetDpiForSystemFn getDpiForSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
  AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  GetSystemMetricsForDpiFn getSystemMetricsForDpi = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
};

const DpiFunctions& Functions() {
  static const DpiFunctions functions;
  return functions;
}

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
  if (const auto get = Functions().getDpiForWindow) {
    // GetDpiForWindow gives 0 for an invalid window, which then gets the desktop's figure.
    if (const UINT dpi = get(window); dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

int SystemDpi() {
  if (const auto get = Functions().getDpiForSystem) {
    if (const UINT dpi = get(); dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, int dpi) {
  RECT outer = client;
  if (const auto adjust = Functions().adjustWindowRectExForDpi) {
    // FALSE means no menu bar: a window that has one would come out too short.
    if (adjust(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi))) return outer;
    // The failed call may have changed the rectangle, so the fallback starts from the client area
    // again.
    outer = client;
  }
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  return outer;
}

int SystemMetricForDpi(int index, int dpi) {
  // A 0 is passed on here, unlike in the DPI queries, because it can be a metric's real value.
  if (const auto get = Functions().getSystemMetricsForDpi) return get(index, static_cast<UINT>(dpi));
  return GetSystemMetrics(index);
}

}  // namespace parqueta::win32
