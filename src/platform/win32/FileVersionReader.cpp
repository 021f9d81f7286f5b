// The running executable's fixed file version, from its version resource.
#include <windows.h>

#include <vector>

#include "Application.h"
#include "common/FileVersion.h"

namespace parqueta {

bool ReadFileVersion(FileVersion& version) {
  const std::wstring path = win32::RunningExecutablePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return false;
  // The buffer goes on every path out, read or not.
  std::vector<unsigned char> buffer(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) return false;
  void* block = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(buffer.data(), L"\\", &block, &length) || block == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
  version.major = HIWORD(info->dwFileVersionMS);
  version.minor = LOWORD(info->dwFileVersionMS);
  version.release = HIWORD(info->dwFileVersionLS);
  version.build = LOWORD(info->dwFileVersionLS);
  return true;
}

}  // namespace parqueta
