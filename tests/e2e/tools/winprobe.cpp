// winprobe: looks at the Win32 desktop from inside Wine for the end-to-end tests.
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt.
//
// Commands (one line per item on stdout, UTF-8, key=value fields):
//   winprobe monitors
//       monitor <i> rect=<l>,<t>,<r>,<b> size=<w>x<h> work=<l>,<t>,<r>,<b> primary=<0|1> device=<name>
//       in EnumDisplayMonitors order.
//   winprobe windows <pid|image.exe|*> [--children]
//       window hwnd=0x.. pid=<n> class="..." rect=<l>,<t>,<r>,<b> client=<l>,<t>,<r>,<b> style=0x.. exstyle=0x.. visible=<0|1> text="..."
//       for each top-level window of the process(es), topmost first (z-order);
//       client is the client area in screen coordinates (equal to rect for a
//       borderless window). With --children also
//       child parent=0x.. hwnd=0x.. id=<n> class="..." rect=.. style=0x.. visible=<0|1> icon=<0|1> text="..."
//       where icon=1 marks a Static control that holds an icon (STM_GETICON).
//   winprobe click <hwnd>
//       sends BM_CLICK to a button (for example a message box's OK button).
//   winprobe version <file>
//       version file=<a.b.c.d> product=<a.b.c.d> description="..."
//       from the file's version resource (GetFileVersionInfoW/VerQueryValueW);
//       the description is the first translation's FileDescription string.
//       Exit status 1 when the file has no version resource.
//   winprobe cursor
//       cursor pos=<x>,<y>      where the system puts the pointer.
//   winprobe focus
//       focus foreground=0x.. active=0x.. focus=0x..
//       the foreground window, and the active and focus windows of its thread.
//   winprobe displaychange <pid|image.exe>
//       posted hwnd=0x.. for each top-level window of the process(es) that was
//       posted WM_DISPLAYCHANGE with the primary display's depth and size, as
//       Windows tells every window after a display change (Wine 8 does not when
//       the X server's layout changes).
//   winprobe activate <milliseconds>
//       activated hwnd=0x.. foreground=0x..
//       shows a window of its own, makes it the foreground window (as Alt+Tab
//       to another program does) and keeps it for that long, handling its
//       messages; then reports the foreground window and closes it.
//
// Exit status: 0 on success, 1 when nothing matched, 2 on a usage error.

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "ProbeText.h"

namespace {

BOOL CALLBACK onMonitor(HMONITOR mon, HDC, LPRECT, LPARAM data) {
    auto& index = *reinterpret_cast<int*>(data);
    MONITORINFOEXW mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(mon, &mi)) {
        std::fprintf(stderr, "GetMonitorInfoW failed: %lu\n", GetLastError());
        return TRUE;
    }
    const RECT& r = mi.rcMonitor;
    std::printf("monitor %d rect=%s size=%ldx%ld work=%s primary=%d device=%s\n", index, probe::RectText(r).c_str(),
                r.right - r.left, r.bottom - r.top, probe::RectText(mi.rcWork).c_str(),
                (mi.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0, probe::Utf8(mi.szDevice).c_str());
    ++index;
    return TRUE;
}

int cmdMonitors() {
    int count = 0;
    if (!EnumDisplayMonitors(nullptr, nullptr, onMonitor, reinterpret_cast<LPARAM>(&count))) {
        std::fprintf(stderr, "EnumDisplayMonitors failed: %lu\n", GetLastError());
        return 1;
    }
    RECT v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    v.right = v.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    v.bottom = v.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::printf("virtual rect=%s count=%d\n", probe::RectText(v).c_str(), GetSystemMetrics(SM_CMONITORS));
    return count > 0 ? 0 : 1;
}

// Process ids whose image name matches (case-insensitive), or the one given.
std::vector<DWORD> findProcesses(const std::wstring& which) {
    std::vector<DWORD> pids;
    if (which == L"*") return pids;
    wchar_t* end = nullptr;
    unsigned long n = std::wcstoul(which.c_str(), &end, 10);
    if (end && *end == 0 && !which.empty()) {
        pids.push_back(static_cast<DWORD>(n));
        return pids;
    }
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
        if (lstrcmpiW(pe.szExeFile, which.c_str()) == 0) pids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    return pids;
}

struct WindowQuery {
    std::vector<DWORD> pids;  // empty: every process
    bool all = false;
    bool children = false;
    int found = 0;
};

BOOL CALLBACK onChild(HWND hwnd, LPARAM) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const std::wstring cls = probe::ClassName(hwnd);
    DWORD_PTR icon = 0;
    if (lstrcmpiW(cls.c_str(), L"Static") == 0 &&
        !SendMessageTimeoutW(hwnd, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon))
        icon = 0;
    std::printf("child parent=%s hwnd=%s id=%ld class=%s rect=%s style=0x%08lx visible=%d icon=%d text=%s\n",
                probe::HandleText(GetParent(hwnd)).c_str(), probe::HandleText(hwnd).c_str(),
                static_cast<long>(GetWindowLongPtrW(hwnd, GWLP_ID)), probe::Quoted(cls).c_str(), probe::RectText(r).c_str(),
                static_cast<unsigned long>(GetWindowLongPtrW(hwnd, GWL_STYLE)), IsWindowVisible(hwnd) ? 1 : 0,
                icon != 0 ? 1 : 0, probe::Quoted(probe::WindowText(hwnd)).c_str());
    return TRUE;
}

BOOL CALLBACK onTopLevel(HWND hwnd, LPARAM data) {
    auto& q = *reinterpret_cast<WindowQuery*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    bool match = q.all;
    for (DWORD p : q.pids) match = match || p == pid;
    if (!match) return TRUE;
    RECT r{};
    GetWindowRect(hwnd, &r);
    RECT client{};
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("window hwnd=%s pid=%lu class=%s rect=%s client=%s style=0x%08lx exstyle=0x%08lx visible=%d text=%s\n",
                probe::HandleText(hwnd).c_str(), pid, probe::Quoted(probe::ClassName(hwnd)).c_str(), probe::RectText(r).c_str(),
                probe::RectText(client).c_str(),
                static_cast<unsigned long>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), IsWindowVisible(hwnd) ? 1 : 0,
                probe::Quoted(probe::WindowText(hwnd)).c_str());
    ++q.found;
    if (q.children) EnumChildWindows(hwnd, onChild, 0);
    return TRUE;
}

int cmdWindows(const std::wstring& which, bool children) {
    WindowQuery q;
    q.all = which == L"*";
    q.children = children;
    q.pids = findProcesses(which);
    if (!q.all && q.pids.empty()) {
        std::fprintf(stderr, "no process matches %s\n", probe::Utf8(which).c_str());
        return 1;
    }
    EnumWindows(onTopLevel, reinterpret_cast<LPARAM>(&q));
    return q.found > 0 ? 0 : 1;
}

int cmdClick(const std::wstring& handle) {
    auto hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(handle.c_str(), nullptr, 16)));
    if (!IsWindow(hwnd)) {
        std::fprintf(stderr, "no window %s\n", probe::Utf8(handle).c_str());
        return 1;
    }
    // Posted, not sent: the click may open a modal loop or end the target.
    PostMessageW(hwnd, BM_CLICK, 0, 0);
    return 0;
}

int cmdVersion(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
        std::fprintf(stderr, "no version resource in %s (error %lu)\n", probe::Utf8(file).c_str(), GetLastError());
        return 1;
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
        std::fprintf(stderr, "GetFileVersionInfoW failed: %lu\n", GetLastError());
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof *fixed) {
        std::fputs("the version resource has no fixed file information\n", stderr);
        return 1;
    }
    std::wstring description;
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                       &length) &&
        translations != nullptr && length >= sizeof *translations) {
        wchar_t key[64];
        std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations->language,
                      translations->codePage);
        wchar_t* text = nullptr;
        if (VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &length) && text != nullptr)
            description.assign(text, wcsnlen(text, length));
    }
    std::printf("version file=%lu.%lu.%lu.%lu product=%lu.%lu.%lu.%lu description=%s\n",
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(HIWORD(fixed->dwProductVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwProductVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwProductVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwProductVersionLS)), probe::Quoted(description).c_str());
    return 0;
}

int cmdCursor() {
    POINT p{};
    if (!GetCursorPos(&p)) {
        std::fprintf(stderr, "GetCursorPos failed: %lu\n", GetLastError());
        return 1;
    }
    std::printf("cursor pos=%ld,%ld\n", p.x, p.y);
    return 0;
}

int cmdFocus() {
    const HWND foreground = GetForegroundWindow();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (foreground != nullptr) GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info);
    std::printf("focus foreground=%s active=%s focus=%s\n", probe::HandleText(foreground).c_str(),
                probe::HandleText(info.hwndActive).c_str(), probe::HandleText(info.hwndFocus).c_str());
    return 0;
}

struct PostQuery {
    std::vector<DWORD> pids;
    WPARAM depth = 0;
    LPARAM size = 0;
    int posted = 0;
};

BOOL CALLBACK onPostDisplayChange(HWND hwnd, LPARAM data) {
    auto& q = *reinterpret_cast<PostQuery*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    bool match = false;
    for (DWORD p : q.pids) match = match || p == pid;
    if (match && PostMessageW(hwnd, WM_DISPLAYCHANGE, q.depth, q.size)) {
        std::printf("posted hwnd=%s\n", probe::HandleText(hwnd).c_str());
        ++q.posted;
    }
    return TRUE;
}

int cmdDisplayChange(const std::wstring& which) {
    PostQuery q;
    q.pids = findProcesses(which);
    if (q.pids.empty() || which == L"*") {
        std::fprintf(stderr, "no process matches %s\n", probe::Utf8(which).c_str());
        return 1;
    }
    const HDC screen = GetDC(nullptr);
    q.depth = static_cast<WPARAM>(GetDeviceCaps(screen, BITSPIXEL));
    ReleaseDC(nullptr, screen);
    q.size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EnumWindows(onPostDisplayChange, reinterpret_cast<LPARAM>(&q));
    return q.posted > 0 ? 0 : 1;
}

int cmdActivate(const std::wstring& milliseconds) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"WinprobeActivate";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"winprobe", WS_POPUP, 10, 10,
                                        200, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "CreateWindowExW failed: %lu\n", GetLastError());
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::wcstoul(milliseconds.c_str(), nullptr, 10));
    MSG message;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    std::printf("activated hwnd=%s foreground=%s\n", probe::HandleText(window).c_str(),
                probe::HandleText(GetForegroundWindow()).c_str());
    DestroyWindow(window);
    return 0;
}

int usage() {
    std::fputs("usage: winprobe monitors\n"
               "       winprobe windows <pid|image.exe|*> [--children]\n"
               "       winprobe click <hwnd>\n"
               "       winprobe version <file>\n"
               "       winprobe cursor\n"
               "       winprobe focus\n"
               "       winprobe displaychange <pid|image.exe>\n"
               "       winprobe activate <milliseconds>\n",
               stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    int rc = 2;
    if (args.size() == 1 && args[0] == L"monitors")
        rc = cmdMonitors();
    else if ((args.size() == 2 || (args.size() == 3 && args[2] == L"--children")) && args[0] == L"windows")
        rc = cmdWindows(args[1], args.size() == 3);
    else if (args.size() == 2 && args[0] == L"click")
        rc = cmdClick(args[1]);
    else if (args.size() == 2 && args[0] == L"version")
        rc = cmdVersion(args[1]);
    else if (args.size() == 1 && args[0] == L"cursor")
        rc = cmdCursor();
    else if (args.size() == 1 && args[0] == L"focus")
        rc = cmdFocus();
    else if (args.size() == 2 && args[0] == L"displaychange")
        rc = cmdDisplayChange(args[1]);
    else if (args.size() == 2 && args[0] == L"activate")
        rc = cmdActivate(args[1]);
    else
        rc = usage();
    std::fflush(stdout);
    return rc;
}
