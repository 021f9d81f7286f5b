// linklog: a stand-in mail program and web browser for the end-to-end tests
// (tests/e2e/lib/driver-wine.sh).
//
// Registered in the test's Wine prefix as the "open" command of the mailto and
// http protocols ("linklog.exe" "%1"), it records how it was started and exits:
// one line per start, appended to linklog.log beside the executable:
//   open argc=<n> arg1="<first argument>" cmdline="<the whole command line>"
// UTF-8, with \" and \\ escaped. The whole line is written with one WriteFile,
// so a reader polling the file never sees half of it.
//
// Built in the win64 tree by tests/e2e/tools/CMakeLists.txt.

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "ProbeText.h"

namespace {

std::wstring logPath() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const std::size_t dot = path.find_last_of(L'.');
  return (dot == std::wstring::npos ? path : path.substr(0, dot)) + L".log";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::string line = "open argc=" + std::to_string(argc) + " arg1=" + probe::Quoted(argc > 1 ? argv[1] : L"") +
                     " cmdline=" + probe::Quoted(GetCommandLineW()) + "\n";
  const HANDLE file = CreateFileW(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
