/*
 * Loads the running program's version resource into a buffer and takes the four parts of the file
 * version from its root block; a failure at any step gives nullopt.
 */
#include "FileVersionReader.h"

#include <windows.h>

#include <vector>

#include "Application.h"

namespace parqueta::win32 {

std::optional<FileVersion> ReadExecutableFileVersion() {
  const std::wstring path = RunningExecutablePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  // The buffer goes on every path out, read or not.
  std::vector<unsigned char> buffer(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) return std::nullopt;
  void* block = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(buffer.data(), L"\\", &block, &length) || block == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
  // Each DWORD packs two parts, high word first: 0x00010002 and 0x00030004 give 1, 2, 3, 4.
  return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                     LOWORD(info->dwFileVersionLS)};
}

}  // namespace parqueta::win32
