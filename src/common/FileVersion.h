#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parqueta {

// The four 16-bit parts of a fixed file version, most significant first.
struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;
};

// "Version 1.1 Release 1.1" for 1.1.1.1.
std::string FormatVersionLine(const FileVersion& version);

// The About box's version line: the program's version, or "Version number not
// available." when it carries none.
std::string FileVersionText(const std::optional<FileVersion>& version);

}  // namespace parqueta
