/*
 * Collects the Windows directories the system reports and tests whether a path lies in a folder.
 * The test splits both paths into normalised components and compares them one by one; it works on
 * the text alone and never touches the disk.
 */
#include "WindowsFolders.h"

#include <windows.h>

#include <string>

namespace parqueta::win32 {

namespace {

using FolderGetter = UINT(WINAPI*)(LPWSTR, UINT);

// A folder as one of the Get*DirectoryW calls names it; empty when it fails.
std::filesystem::path FolderFrom(FolderGetter get) {
  std::wstring text(MAX_PATH, L'\0');
  UINT length = get(text.data(), static_cast<UINT>(text.size()));
  // On success the length excludes the terminator; if the buffer is too small it is the size
  // needed, terminator included. A result of 300 therefore resizes to 300, and the second call
  // returns 299.
  if (length >= text.size()) {
    text.resize(length);
    length = get(text.data(), static_cast<UINT>(text.size()));
  }
  if (length == 0 || length >= text.size()) return {};
  text.resize(length);
  return text;
}

// The named parts of a path, "." and ".." resolved and the empty part a
// trailing separator leaves dropped.
std::vector<std::wstring> Components(const std::filesystem::path& path) {
  std::vector<std::wstring> parts;
  for (const std::filesystem::path& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part.wstring());
  }
  return parts;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::vector<std::filesystem::path> WindowsFolders() {
  // The calls often name the same folder, so the list may hold duplicates.
  std::vector<std::filesystem::path> folders;
  for (const FolderGetter get : {FolderGetter{&GetWindowsDirectoryW}, FolderGetter{&GetSystemWindowsDirectoryW},
                                 FolderGetter{&GetSystemDirectoryW}}) {
    std::filesystem::path folder = FolderFrom(get);
    if (!folder.empty()) folders.push_back(std::move(folder));
  }
  return folders;
}

bool IsWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::vector<std::wstring> inner = Components(path);
  const std::vector<std::wstring> outer = Components(folder);
  // An empty folder would otherwise match every path, and the size check keeps inner[i] in range.
  if (outer.empty() || inner.size() < outer.size()) return false;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    // Whole components must match: C:\WindowsOld is not within C:\Windows, but c:\windows\Temp is.
    if (!SameName(inner[i], outer[i])) return false;
  }
  return true;
}

}  // namespace parqueta::win32
