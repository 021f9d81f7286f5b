#pragma once

#include <string>

namespace parqueta::win32 {

// The saver keeps text in UTF-8; Windows takes UTF-16.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// The system's own description of an error code, without the trailing line break.
std::string SystemErrorText(unsigned long code);

}  // namespace parqueta::win32
