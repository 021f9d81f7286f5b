// aboutprobehook.dll: the part of aboutprobe that runs inside Parqueta's process.
//
// Fonts, bitmaps and the cursor are per-process objects: another process can read
// a control's WM_GETFONT handle but cannot measure text with it. So aboutprobe
// installs AboutProbeHook (a WH_CALLWNDPROC hook on the box's thread, which makes
// the system load this DLL into Parqueta's process) and sends the box the
// registered message "ParquetaAboutProbe". The hook answers before the box sees
// the message, writing UTF-8 lines into the shared memory "Local\ParquetaAboutProbe"
// that aboutprobe created and reads once SendMessage returns.
//
// Requests (the message's wParam):
//   1  one "child ..." line per descendant of the box (fields: see aboutprobe.cpp)
//   2  "cursor shape=<hand|arrow|other|none>": the cursor of the box's thread
//   3 + 256 * DPI  sends the box WM_DPICHANGED for DPI, suggesting its rectangle
//      scaled from the resolution it has to DPI, as Windows does when the box
//      moves to a monitor of another resolution (Wine never does, and a pointer
//      to the rectangle cannot cross processes); "dpichanged dpi=<n>"
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt, beside aboutprobe.exe.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ProbeText.h"

namespace {

constexpr wchar_t kBoxClass[] = L"ParquetaAboutBox";
constexpr wchar_t kMappingName[] = L"Local\\ParquetaAboutProbe";
constexpr DWORD kMappingSize = 1 << 16;

std::wstring windowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

const char* kindOf(HWND hwnd, const std::wstring& cls) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  if (lstrcmpiW(cls.c_str(), L"Static") == 0) return (style & SS_TYPEMASK) == SS_BITMAP ? "bitmap" : "label";
  if (lstrcmpiW(cls.c_str(), L"Edit") == 0) return "edit";
  if (lstrcmpiW(cls.c_str(), L"Button") == 0) return "button";
  if (cls == L"ParquetaPanel") return "panel";
  return "other";
}

struct Report {
  HWND box;
  std::string text;
};

BOOL CALLBACK onChild(HWND hwnd, LPARAM data) {
  auto& report = *reinterpret_cast<Report*>(data);
  const std::wstring cls = probe::ClassName(hwnd);
  const std::wstring text = windowText(hwnd);
  const char* kind = kindOf(hwnd, cls);

  RECT screen{};
  GetWindowRect(hwnd, &screen);
  RECT client = screen;  // relative to the box's client area
  MapWindowPoints(HWND_DESKTOP, report.box, reinterpret_cast<POINT*>(&client), 2);

  // The text measured in the control's own font, as the control draws it.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (font != nullptr) GetObjectW(font, sizeof logFont, &logFont);
  long textWidth = 0;
  wchar_t face[LF_FACESIZE] = {};
  if (HDC dc = GetDC(hwnd)) {
    const HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    if (!text.empty() && GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
      textWidth = size.cx;
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }

  char line[2048];
  std::snprintf(line, sizeof line,
                "child id=%ld class=%s kind=%s rect=%s size=%ldx%ld screen=%s text=%s textwidth=%ld font=%s "
                "face=%s fontheight=%ld bold=%d underline=%d visible=%d",
                static_cast<long>(GetWindowLongPtrW(hwnd, GWLP_ID)), probe::Quoted(cls).c_str(), kind,
                probe::RectText(client).c_str(), client.right - client.left, client.bottom - client.top,
                probe::RectText(screen).c_str(), probe::Quoted(text).c_str(), textWidth,
                probe::Quoted(font != nullptr ? logFont.lfFaceName : L"").c_str(), probe::Quoted(face).c_str(), logFont.lfHeight,
                logFont.lfWeight >= FW_BOLD ? 1 : 0, logFont.lfUnderline ? 1 : 0, IsWindowVisible(hwnd) ? 1 : 0);
  report.text += line;
  if (std::strcmp(kind, "bitmap") == 0) {
    const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(hwnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info{};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) {
      std::snprintf(line, sizeof line, " bitmap=%ldx%ld", info.bmWidth, info.bmHeight);
      report.text += line;
    } else {
      report.text += " bitmap=none";
    }
  }
  report.text += "\n";
  return TRUE;
}

std::string cursorReport() {
  const HCURSOR cursor = GetCursor();
  const char* shape = "other";
  if (cursor == nullptr)
    shape = "none";
  else if (cursor == LoadCursorW(nullptr, IDC_HAND))
    shape = "hand";
  else if (cursor == LoadCursorW(nullptr, IDC_ARROW))
    shape = "arrow";
  return std::string("cursor shape=") + shape + "\n";
}

std::string dpiChange(HWND box, UINT dpi) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT old = getDpi != nullptr ? getDpi(box) : 96;
  RECT rect{};
  GetWindowRect(box, &rect);
  rect.right = rect.left + MulDiv(rect.right - rect.left, static_cast<int>(dpi), static_cast<int>(old));
  rect.bottom = rect.top + MulDiv(rect.bottom - rect.top, static_cast<int>(dpi), static_cast<int>(old));
  SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
  return "dpichanged dpi=" + std::to_string(dpi) + "\n";
}

void answer(HWND box, WPARAM request) {
  Report report{box, {}};
  if (request == 1)
    EnumChildWindows(box, onChild, reinterpret_cast<LPARAM>(&report));
  else if (request == 2)
    report.text = cursorReport();
  else if ((request & 0xff) == 3)
    report.text = dpiChange(box, static_cast<UINT>(request >> 8));
  const HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kMappingName);
  if (mapping == nullptr) return;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMappingSize)) {
    const size_t n = report.text.size() < kMappingSize - 1 ? report.text.size() : kMappingSize - 1;
    std::memcpy(view, report.text.data(), n);
    static_cast<char*>(view)[n] = '\0';
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK AboutProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageW(L"ParquetaAboutProbe");
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == probeMessage && probe::ClassName(call->hwnd) == kBoxClass) answer(call->hwnd, call->wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A WH_CBT hook for every thread (aboutprobe refuse): Parqueta's saver windows
// and About box are refused as they are made, as when the system has no room
// left for another window.
extern "C" __declspec(dllexport) LRESULT CALLBACK RefuseParquetaWindowsHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const std::wstring name = probe::ClassName(reinterpret_cast<HWND>(wParam));
    if (name == kBoxClass || name == L"ParquetaSaverWindow") return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
