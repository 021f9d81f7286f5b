#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Result.h"

namespace parqueta {

// The whole file, or a message naming it and the reason it could not be read.
// Fails for a file longer than maxBytes rather than reading all of it.
Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                std::uint64_t maxBytes);

}  // namespace parqueta
