#pragma once

#include <optional>

#include "common/FileVersion.h"

namespace parqueta::x11 {

// The program's version on Linux: there is no version resource to read, so it
// is the one the build stamps in; nothing for a build without one, which the
// box reports as a Windows file without a version resource.
std::optional<FileVersion> BuildVersion();

}  // namespace parqueta::x11
