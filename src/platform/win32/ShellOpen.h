#pragma once

#include <windows.h>

#include <string>

namespace parqueta::win32 {

// Asks the shell to perform "open" on target (a mailto link or a web address)
// with owner as the owning window. The outcome is not examined: the shell
// reports its own failures.
void ShellOpen(HWND owner, const std::string& target);

}  // namespace parqueta::win32
