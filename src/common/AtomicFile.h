#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "Result.h"

namespace parqueta {

// Writes the bytes to a new file beside path and then renames it over path, so
// path names either its old contents or all of the new ones, never a part. On
// failure nothing is left behind and the message names path and the reason.
Outcome WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace parqueta
