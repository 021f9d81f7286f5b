#pragma once

#include <cstdint>
#include <string>

namespace parqueta {

// The four 16-bit parts of a fixed file version, most significant first.
struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t release = 0;
  std::uint16_t build = 0;
};

// Reads the running program's own file version; false when it has none that can
// be read. Each platform backend defines this.
bool ReadFileVersion(FileVersion& version);

// "Version 1.1 Release 1.1" for 1.1.1.1.
std::string FormatVersionLine(const FileVersion& version);

// The About box's version line: the running program's version, or
// "Version number not available." when it has none.
std::string FileVersionText();

}  // namespace parqueta
