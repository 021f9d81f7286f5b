#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "Result.h"

namespace parqueta {

// Writes the bytes to a new file beside path and then renames it over path, so
// path names either its old contents or all of the new ones, never a part, even
// after a power cut once this has returned success: the data is flushed to disk
// before the rename and (on POSIX) the folder after it. On failure nothing is
// left behind (except after a failed flush of the folder, when the complete new
// file stays in place) and the message names path and the reason.
Outcome WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace parqueta
