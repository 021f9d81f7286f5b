#pragma once

#include <filesystem>
#include <vector>

namespace parqueta::win32 {

// The system's own folders, which no file of the saver's may go into: the
// Windows folder (which holds the system folder) and, where it differs, the
// system folder and the shared Windows folder of a multi-user system.
std::vector<std::filesystem::path> WindowsFolders();

// Whether PATH is FOLDER or lies below it, component by component and without
// regard to case, as Windows names files; "." and ".." are resolved first.
bool IsWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace parqueta::win32
