// aboutprobe: looks at Parqueta's About box from inside Wine for the end-to-end
// tests (tests/e2e/lib/driver-wine.sh).
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt, with
// aboutprobehook.dll beside it.
//
// Every command that waits takes a limit in milliseconds and gives up after it,
// so a missing or hung box cannot hang the test. Output is one line per item,
// UTF-8, with key=value fields; texts are quoted with \" and \\ escaped.
//
//   aboutprobe wait <ms>        until a visible box exists:
//                               box hwnd=0x.. pid=<n> tid=<n>
//   aboutprobe gone <ms>        until no box is left (exit 1 when one still is)
//   aboutprobe count            count=<number of top-level ParquetaAboutBox windows>
//   aboutprobe layout           the box and each of its descendants:
//       box hwnd=0x.. pid=<n> caption="..." outer=l,t,r,b outersize=WxH client=WxH
//           origin=x,y screen=WxH
//       child id=<n> class="..." kind=<label|bitmap|edit|button|panel> rect=l,t,r,b size=WxH
//           screen=l,t,r,b text="..." textwidth=<n> font="..." face="..." fontheight=<n>
//           bold=<0|1> underline=<0|1> visible=<0|1> [bitmap=WxH|none]
//       rect is relative to the box's client area, screen in screen coordinates;
//       textwidth is GetTextExtentPoint32W of the text in the control's own
//       WM_GETFONT font; font is the face that font asks for, face the one the
//       system gave it; bitmap (SS_BITMAP statics) is the size of STM_GETIMAGE's
//       bitmap. These are measured inside the box's process by aboutprobehook.dll.
//   aboutprobe cursor           cursor shape=<hand|arrow|other|none>: the cursor
//                               the box's thread has set (aboutprobehook.dll)
//   aboutprobe focus            focus id=<n> class="..." text="..." active=<0|1>
//                               (GetGUIThreadInfo of the box's thread; active: the
//                               box is that thread's active window)
//   aboutprobe close            posts WM_CLOSE to the box (the caption's close button)
//   aboutprobe dpichanged <dpi> the box is sent WM_DPICHANGED for that resolution from
//                               inside its process (aboutprobehook.dll), its suggested
//                               rectangle its own scaled: dpichanged dpi=<n>
//   aboutprobe waitfocus <id> <ms>
//                               until the control with that id has the focus; then
//                               prints the focus line (exit 1 on time-out, with the
//                               last focus line)
//   aboutprobe waitblur <id> <ms>
//                               the same, until that control no longer has the focus
//   aboutprobe refuse <ms>      for that long every thread that makes a saver window
//                               or an About box is refused it (a WH_CBT hook in
//                               aboutprobehook.dll); prints "refusing" once it is set
//
// Exit status: 0 on success, 1 when the box is not there (or a wait ran out),
// 2 on a usage error.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ProbeText.h"

namespace {

constexpr wchar_t kBoxClass[] = L"ParquetaAboutBox";
constexpr DWORD kPollMs = 50;
constexpr DWORD kMappingSize = 1 << 16;

struct BoxSearch {
  std::vector<HWND> boxes;
  bool visibleOnly = false;
};

BOOL CALLBACK onTopLevel(HWND hwnd, LPARAM data) {
  auto& search = *reinterpret_cast<BoxSearch*>(data);
  if (probe::ClassName(hwnd) != kBoxClass) return TRUE;
  if (search.visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  search.boxes.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> findBoxes(bool visibleOnly) {
  BoxSearch search;
  search.visibleOnly = visibleOnly;
  EnumWindows(onTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.boxes;
}

HWND findBox() {
  const std::vector<HWND> boxes = findBoxes(true);
  return boxes.empty() ? nullptr : boxes.front();
}

int cmdWait(DWORD limit) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND box = findBox()) {
      DWORD pid = 0;
      const DWORD tid = GetWindowThreadProcessId(box, &pid);
      std::printf("box hwnd=%s pid=%lu tid=%lu\n", probe::HandleText(box).c_str(), pid, tid);
      return 0;
    }
    if (GetTickCount() - start >= limit) break;
    Sleep(kPollMs);
  }
  std::fputs("no About box appeared\n", stderr);
  return 1;
}

int cmdGone(DWORD limit) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (findBoxes(false).empty()) return 0;
    if (GetTickCount() - start >= limit) break;
    Sleep(kPollMs);
  }
  std::fputs("the About box is still there\n", stderr);
  return 1;
}

int cmdCount() {
  std::printf("count=%zu\n", findBoxes(false).size());
  return 0;
}

// Asks aboutprobehook.dll, loaded into the box's process by a WH_CALLWNDPROC hook
// on the box's thread, to answer request (see aboutprobehook.cpp); its answer is
// the text it leaves in the shared memory. False when the hook cannot be set or
// the box does not answer within the limit.
bool askHook(HWND box, WPARAM request, std::string& answer) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"aboutprobehook.dll";
  const HMODULE dll = LoadLibraryW(path.c_str());
  if (dll == nullptr) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", probe::Utf8(path).c_str(), GetLastError());
    return false;
  }
  const auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "AboutProbeHook")));
  const HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize, L"Local\\ParquetaAboutProbe");
  void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kMappingSize) : nullptr;
  bool ok = false;
  if (proc != nullptr && view != nullptr) {
    static_cast<char*>(view)[0] = '\0';
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, dll, GetWindowThreadProcessId(box, nullptr));
    if (hook == nullptr) {
      std::fprintf(stderr, "SetWindowsHookExW failed: %lu\n", GetLastError());
    } else {
      DWORD_PTR result = 0;
      ok = SendMessageTimeoutW(box, RegisterWindowMessageW(L"ParquetaAboutProbe"), request, 0, SMTO_ABORTIFHUNG,
                               5000, &result) != 0;
      UnhookWindowsHookEx(hook);
      answer.assign(static_cast<const char*>(view), strnlen(static_cast<const char*>(view), kMappingSize));
      if (answer.empty()) {
        std::fputs("the box's process gave no answer\n", stderr);
        ok = false;
      }
    }
  }
  if (view != nullptr) UnmapViewOfFile(view);
  if (mapping != nullptr) CloseHandle(mapping);
  FreeLibrary(dll);
  return ok;
}

int cmdLayout() {
  const HWND box = findBox();
  if (box == nullptr) {
    std::fputs("no About box\n", stderr);
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(box, &pid);
  RECT outer{};
  GetWindowRect(box, &outer);
  RECT client{};
  GetClientRect(box, &client);
  POINT origin{0, 0};
  ClientToScreen(box, &origin);
  std::printf("box hwnd=%s pid=%lu caption=%s outer=%s outersize=%ldx%ld client=%ldx%ld origin=%ld,%ld "
              "screen=%dx%d\n",
              probe::HandleText(box).c_str(), pid, probe::Quoted(probe::WindowText(box)).c_str(), probe::RectText(outer).c_str(),
              outer.right - outer.left, outer.bottom - outer.top, client.right - client.left,
              client.bottom - client.top, origin.x, origin.y, GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN));
  std::string children;
  if (!askHook(box, 1, children)) return 1;
  std::fputs(children.c_str(), stdout);
  return 0;
}

int cmdCursor() {
  const HWND box = findBox();
  if (box == nullptr) {
    std::fputs("no About box\n", stderr);
    return 1;
  }
  std::string line;
  if (!askHook(box, 2, line)) return 1;
  std::fputs(line.c_str(), stdout);
  return 0;
}

int cmdDpiChanged(UINT dpi) {
  const HWND box = findBox();
  if (box == nullptr) {
    std::fputs("no About box\n", stderr);
    return 1;
  }
  std::string line;
  if (!askHook(box, 3 + (static_cast<WPARAM>(dpi) << 8), line)) return 1;
  std::fputs(line.c_str(), stdout);
  return 0;
}

// The focus line; false when the box is not there.
bool focusLine(std::string& line, LONG_PTR& focusId) {
  const HWND box = findBox();
  if (box == nullptr) return false;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info)) return false;
  focusId = info.hwndFocus != nullptr ? GetWindowLongPtrW(info.hwndFocus, GWLP_ID) : -1;
  char buf[512];
  std::snprintf(buf, sizeof buf, "focus id=%ld class=%s text=%s active=%d", static_cast<long>(focusId),
                probe::Quoted(info.hwndFocus != nullptr ? probe::ClassName(info.hwndFocus) : L"").c_str(),
                probe::Quoted(info.hwndFocus != nullptr ? probe::WindowText(info.hwndFocus) : L"").c_str(),
                info.hwndActive == box ? 1 : 0);
  line = buf;
  return true;
}

int cmdFocus() {
  std::string line;
  LONG_PTR id = 0;
  if (!focusLine(line, id)) {
    std::fputs("no About box\n", stderr);
    return 1;
  }
  std::printf("%s\n", line.c_str());
  return 0;
}

// Until the control with id wanted has the focus, or (leaving) until it has not.
int cmdWaitFocus(long wanted, bool leaving, DWORD limit) {
  const DWORD start = GetTickCount();
  std::string line = "focus none";
  for (;;) {
    LONG_PTR id = 0;
    if (focusLine(line, id) && (id == wanted) != leaving) {
      std::printf("%s\n", line.c_str());
      return 0;
    }
    if (GetTickCount() - start >= limit) break;
    Sleep(kPollMs);
  }
  std::printf("%s\n", line.c_str());
  return 1;
}

// Posts WM_CLOSE, as the caption's close button does.
int cmdClose() {
  const HWND box = findBox();
  if (box == nullptr) {
    std::fputs("no About box\n", stderr);
    return 1;
  }
  PostMessageW(box, WM_CLOSE, 0, 0);
  return 0;
}

int usage() {
  std::fputs("usage: aboutprobe wait <ms> | gone <ms> | count | layout | cursor | focus | close | waitfocus <id> <ms> | waitblur <id> <ms> | dpichanged <dpi> | refuse <ms>\n", stderr);
  return 2;
}

DWORD milliseconds(const std::wstring& text) { return static_cast<DWORD>(std::wcstoul(text.c_str(), nullptr, 10)); }

int cmdRefuse(DWORD limit) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"aboutprobehook.dll";
  const HMODULE dll = LoadLibraryW(path.c_str());
  const auto proc =
      dll != nullptr ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "RefuseParquetaWindowsHook")))
                     : nullptr;
  const HHOOK hook = proc != nullptr ? SetWindowsHookExW(WH_CBT, proc, dll, 0) : nullptr;
  if (hook == nullptr) {
    std::fprintf(stderr, "cannot set the hook from %s (error %lu)\n", probe::Utf8(path).c_str(), GetLastError());
    return 1;
  }
  std::puts("refusing");
  std::fflush(stdout);
  const ULONGLONG end = GetTickCount64() + limit;
  MSG message;
  while (GetTickCount64() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  UnhookWindowsHookEx(hook);
  FreeLibrary(dll);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  int rc = 2;
  if (args.size() == 2 && args[0] == L"wait")
    rc = cmdWait(milliseconds(args[1]));
  else if (args.size() == 2 && args[0] == L"gone")
    rc = cmdGone(milliseconds(args[1]));
  else if (args.size() == 1 && args[0] == L"count")
    rc = cmdCount();
  else if (args.size() == 1 && args[0] == L"layout")
    rc = cmdLayout();
  else if (args.size() == 1 && args[0] == L"close")
    rc = cmdClose();
  else if (args.size() == 1 && args[0] == L"cursor")
    rc = cmdCursor();
  else if (args.size() == 1 && args[0] == L"focus")
    rc = cmdFocus();
  else if (args.size() == 3 && args[0] == L"waitfocus")
    rc = cmdWaitFocus(std::wcstol(args[1].c_str(), nullptr, 10), false, milliseconds(args[2]));
  else if (args.size() == 3 && args[0] == L"waitblur")
    rc = cmdWaitFocus(std::wcstol(args[1].c_str(), nullptr, 10), true, milliseconds(args[2]));
  else if (args.size() == 2 && args[0] == L"refuse")
    rc = cmdRefuse(milliseconds(args[1]));
  else if (args.size() == 2 && args[0] == L"dpichanged")
    rc = cmdDpiChanged(static_cast<UINT>(std::wcstoul(args[1].c_str(), nullptr, 10)));
  else
    rc = usage();
  std::fflush(stdout);
  return rc;
}
