#include "AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "StdioFile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace parqueta {

namespace {

std::string RandomSuffix() {
  // random_device alone has been deterministic on some MinGW versions; mixing in
  // the clock keeps two processes apart there.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return std::mt19937_64((std::uint64_t{device()} << 32) ^ device() ^ now);
  }();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

Outcome Failure(const std::filesystem::path& path, const std::string& reason) {
  return Outcome::Fail("cannot write " + QuotedPath(path) + ": " + reason);
}

#ifndef _WIN32
// The new name is an entry in the folder, so it is on disk only once the folder
// is. Returns 0 or the errno value; a file system that cannot flush a folder
// (EINVAL) keeps its entries without being asked.
int FlushFolderToDisk(const std::filesystem::path& folder) {
  struct Descriptor {
    int value;
    ~Descriptor() {
      if (value >= 0) close(value);
    }
  };
  const Descriptor descriptor{open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (descriptor.value < 0) return errno;
  if (fsync(descriptor.value) == 0 || errno == EINVAL) return 0;
  return errno;
}
#endif

}  // namespace

Outcome WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  if (!path.has_filename()) return Failure(path, "no file name");

  // Created exclusively, so a name another writer chose at the same moment is
  // never shared; a clash just means another try.
  constexpr int kAttempts = 100;
  fs::path temporary;
  UniqueFile file;
  int openError = 0;
  for (int attempt = 0; attempt < kAttempts && !file; ++attempt) {
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-";
    name += RandomSuffix();
    temporary = path.parent_path() / name;
    errno = 0;
    file = CreateNewFile(temporary);
    openError = errno;
    if (!file && openError != EEXIST) break;
  }
  if (!file) return Failure(path, ErrnoMessage(openError));

  const auto discard = [&temporary] {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  };

  errno = 0;
  // On disk before the rename: otherwise a power cut can leave the new name on
  // a file with none of its bytes.
  // fwrite may not be given the null data() of an empty span, even for no bytes.
  const bool written =
      (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size()) &&
      FlushToDisk(file.get());
  int error = errno;
  // Closed even after a failed write, so that the file can be removed on Windows.
  const bool closed = CloseFile(std::move(file));
  if (!written || !closed) {
    if (written) error = errno;
    discard();
    return Failure(path, ErrnoMessage(error != 0 ? error : EIO));
  }

  std::error_code renameError;
  fs::rename(temporary, path, renameError);
  if (renameError) {
    discard();
    return Failure(path, renameError.message());
  }
#ifndef _WIN32
  // The rename cannot be taken back: the whole new file stays, but the caller
  // must not report it as safely saved.
  if (const int folderError = FlushFolderToDisk(path.parent_path()); folderError != 0) {
    return Failure(path, "written, but its folder could not be flushed to disk: " + ErrnoMessage(folderError));
  }
#endif
  return Outcome::Ok();
}

}  // namespace parqueta
