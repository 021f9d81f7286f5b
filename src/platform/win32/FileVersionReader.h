#pragma once

#include <optional>

#include "common/FileVersion.h"

namespace parqueta::win32 {

// The running executable's fixed file version, from its version resource;
// nothing when it has none that can be read.
std::optional<FileVersion> ReadExecutableFileVersion();

}  // namespace parqueta::win32
