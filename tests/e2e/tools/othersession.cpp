// othersession: a stand-in wtsapi32.dll for the end-to-end tests
// (tests/e2e/cases/win-installer.sh). Put beside a program (with Wine told to
// prefer it, WINEDLLOVERRIDES=wtsapi32=n,b), it makes the program's session
// belong to another user, "SomeoneElse", in the program's own domain: what a
// setup program sees when an administrator's password was typed in at the
// elevation prompt for the user at the desktop. Wine has one user only.
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt.

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kUserName = 5;    // WTSUserName
constexpr int kDomainName = 7;  // WTSDomainName

bool Give(const std::wstring& text, LPWSTR* buffer, DWORD* bytes) {
  const size_t size = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, size));
  if (copy == nullptr) return false;
  std::wmemcpy(copy, text.c_str(), text.size() + 1);
  *buffer = copy;
  *bytes = static_cast<DWORD>(size);
  return true;
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI WTSQuerySessionInformationW(HANDLE, DWORD, int infoClass,
                                                                         LPWSTR* buffer, DWORD* bytes) {
  if (buffer == nullptr || bytes == nullptr) return FALSE;
  if (infoClass == kUserName) return Give(L"SomeoneElse", buffer, bytes);
  if (infoClass == kDomainName) {
    wchar_t domain[256] = {};
    const DWORD length = GetEnvironmentVariableW(L"USERDOMAIN", domain, 256);
    if (length == 0 || length >= 256) return FALSE;
    return Give(domain, buffer, bytes);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

extern "C" __declspec(dllexport) void WINAPI WTSFreeMemory(PVOID memory) { LocalFree(memory); }
