// Links handed to the shell's "open" verb.
#include <windows.h>

#include <shellapi.h>

#include "Text.h"
#include "common/OpenDocument.h"

namespace parqueta {

void OpenDocument(void* owner, const std::string& target) {
  // The shell reports its own failures; the saver adds no message of its own.
  ShellExecuteW(static_cast<HWND>(owner), L"open", win32::Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace parqueta
