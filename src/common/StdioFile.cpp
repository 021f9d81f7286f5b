/*
 * Wraps C stdio for paths on Windows and POSIX, so that callers see one behaviour: failures show
 * as a null file or false, with the reason in errno.
 */
#include "StdioFile.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace parqueta {

UniqueFile OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode;
  for (const char* c = mode; *c != '\0'; ++c) wideMode += static_cast<wchar_t>(*c);
  return UniqueFile(_wfopen(path.c_str(), wideMode.c_str()));
#else
  return UniqueFile(std::fopen(path.c_str(), mode));
#endif
}

UniqueFile CreateNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
  // msvcrt.dll, which MinGW programs may run on, predates fopen's "x" mode.
  int descriptor = -1;
  if (_wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0) {
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    // The descriptor has no owner yet, so it is closed here; errno is kept because _close may
    // overwrite it.
    const int error = errno;
    _close(descriptor);
    errno = error;
  }
  return UniqueFile(file);
#else
  return OpenFile(path, "wbx");
#endif
}

// The order matters: fflush hands the C library's buffer to the system, and only then can the
// system push it to disk. Windows errors are mapped to errno, with a full disk kept apart as
// ENOSPC.
bool FlushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (FlushFileBuffers(handle) == 0) {
    const DWORD error = GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
    return false;
  }
  return true;
#else
  return fsync(fileno(file)) == 0;
#endif
}

// Releasing first keeps the UniqueFile from closing the stream again. The file must not be null.
bool CloseFile(UniqueFile file) { return std::fclose(file.release()) == 0; }

std::string ErrnoMessage(int error) { return std::generic_category().message(error); }

std::string Quoted(std::string_view text) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string QuotedPath(const std::filesystem::path& path) { return Quoted(path.string()); }

}  // namespace parqueta
