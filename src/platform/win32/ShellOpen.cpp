/*
 * Passes the target, widened to UTF-16, to ShellExecuteW without parameters or working directory.
 */
#include "ShellOpen.h"

#include <shellapi.h>

#include "Text.h"

namespace parqueta::win32 {

void ShellOpen(HWND owner, const std::string& target) {
  ShellExecuteW(owner, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace parqueta::win32
