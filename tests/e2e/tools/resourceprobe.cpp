// resourceprobe: counts the system resources a Windows process holds, for the
// soak benchmark (bench/soak.sh), which samples Parqueta.scr under Wine.
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt.
//
//   resourceprobe <pid|image.exe>
//       process pid=<n> handles=<n> handles_from=<api|system> gdi=<n> gdi_from=<api|table>
//               user=<n> user_from=<api|windows>
//       one line per matching process.
//
// Each figure comes from the documented call where the system answers it
// (GetProcessHandleCount, GetGuiResources). Wine 8 answers 0 to all three, so
// then: handles are counted in the system's handle list
// (NtQuerySystemInformation's SystemHandleInformation, which Wine fills from its
// server); GDI objects are counted in the process's GDI handle table, read from
// its memory (the PEB's GdiSharedHandleTable, which Wine keeps per process:
// entries in use have a type, stock objects a flag); USER objects are counted as
// the process's windows, top-level and child, its main kind of USER object.
//
// Exit status: 0 on success, 1 when no process matched or one could not be
// read, 2 on a usage error.

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ProbeText.h"

namespace {

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

std::vector<DWORD> FindProcesses(const std::wstring& which) {
    std::vector<DWORD> pids;
    wchar_t* end = nullptr;
    const unsigned long n = std::wcstoul(which.c_str(), &end, 10);
    if (!which.empty() && end != nullptr && *end == 0) {
        pids.push_back(static_cast<DWORD>(n));
        return pids;
    }
    OwnedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return pids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snap.Get(), &entry); ok; ok = Process32NextW(snap.Get(), &entry))
        if (lstrcmpiW(entry.szExeFile, which.c_str()) == 0) pids.push_back(entry.th32ProcessID);
    return pids;
}

// SystemHandleInformation's layout (the class itself is not in the SDK's enum).
constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
struct SystemHandleEntry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT handleValue;
    PVOID object;
    ULONG access;
};
struct SystemHandleList {
    ULONG count;
    SystemHandleEntry handles[1];
};
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// -1 when the list cannot be read.
long CountSystemHandles(DWORD pid) {
    std::vector<std::byte> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const NTSTATUS status = NtQuerySystemInformation(kSystemHandleInformation, buffer.data(),
                                                         static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return -1;
        const auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
        long count = 0;
        for (ULONG i = 0; i < list->count; ++i)
            if (list->handles[i].ownerPid == pid) ++count;
        return count;
    }
    return -1;
}

// Wine's GDI_HANDLE_ENTRY, the same layout as Windows' on 64 bits.
struct GdiHandleEntry {
    UINT64 object;
    ULONG owner;
    BYTE extType;  // bit 7: a stock object
    BYTE generation;
    BYTE type;     // 0: a free entry
    BYTE flags;
    UINT64 userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr size_t kGdiHandleCount = 0x10000;
constexpr size_t kPebGdiTableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;

// The GDI objects of the process other than the stock ones; -1 when its table
// cannot be read.
long CountGdiTableEntries(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0 ||
        basic.PebBaseAddress == nullptr)
        return -1;
    void* table = nullptr;
    SIZE_T read = 0;
    const auto* peb = reinterpret_cast<const std::byte*>(basic.PebBaseAddress);
    if (!ReadProcessMemory(process, peb + kPebGdiTableOffset, &table, sizeof table, &read) || read != sizeof table ||
        table == nullptr)
        return -1;
    std::vector<GdiHandleEntry> entries(kGdiHandleCount);
    if (!ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(GdiHandleEntry), &read) ||
        read != entries.size() * sizeof(GdiHandleEntry))
        return -1;
    long count = 0;
    for (const GdiHandleEntry& entry : entries)
        if (entry.type != 0 && (entry.extType & 0x80) == 0) ++count;
    return count;
}

struct WindowCount {
    DWORD pid;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM data) {
    ++reinterpret_cast<WindowCount*>(data)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM data) {
    auto& windows = *reinterpret_cast<WindowCount*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != windows.pid) return TRUE;
    ++windows.count;
    EnumChildWindows(hwnd, CountChild, data);
    return TRUE;
}

long CountWindows(DWORD pid) {
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

bool Report(DWORD pid) {
    OwnedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) {
        std::fprintf(stderr, "cannot open process %lu: error %lu\n", pid, GetLastError());
        return false;
    }
    DWORD apiHandles = 0;
    long handles = GetProcessHandleCount(process.Get(), &apiHandles) ? static_cast<long>(apiHandles) : 0;
    const char* handlesFrom = "api";
    if (handles == 0) {
        handles = CountSystemHandles(pid);
        handlesFrom = "system";
    }
    long gdi = static_cast<long>(GetGuiResources(process.Get(), GR_GDIOBJECTS));
    const char* gdiFrom = "api";
    if (gdi == 0) {
        gdi = CountGdiTableEntries(process.Get());
        gdiFrom = "table";
    }
    long user = static_cast<long>(GetGuiResources(process.Get(), GR_USEROBJECTS));
    const char* userFrom = "api";
    if (user == 0) {
        user = CountWindows(pid);
        userFrom = "windows";
    }
    if (handles < 0 || gdi < 0) {
        std::fprintf(stderr, "process %lu: cannot count its %s\n", pid, handles < 0 ? "handles" : "GDI objects");
        return false;
    }
    std::printf("process pid=%lu handles=%ld handles_from=%s gdi=%ld gdi_from=%s user=%ld user_from=%s\n", pid,
                handles, handlesFrom, gdi, gdiFrom, user, userFrom);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: resourceprobe <pid|image.exe>\n", stderr);
        return 2;
    }
    const std::vector<DWORD> pids = FindProcesses(argv[1]);
    if (pids.empty()) {
        std::fprintf(stderr, "no process matches %s\n", probe::Utf8(argv[1]).c_str());
        return 1;
    }
    bool ok = true;
    for (DWORD pid : pids) ok = Report(pid) && ok;
    std::fflush(stdout);
    return ok ? 0 : 1;
}
