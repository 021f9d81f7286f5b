#pragma once

#include <filesystem>

#include "common/Result.h"

namespace parqueta::win32 {

// The user's Pictures folder as the shell knows it (it may be moved, or
// redirected to another drive); the reason when the shell cannot name it.
Result<std::filesystem::path> PicturesFolder();

}  // namespace parqueta::win32
