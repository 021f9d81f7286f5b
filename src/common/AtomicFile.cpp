#include "AtomicFile.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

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

// The longest name the folder takes, in the units of a native path (bytes on
// POSIX, UTF-16 units on Windows).
std::size_t NameLimit([[maybe_unused]] const std::filesystem::path& folder) {
  constexpr std::size_t kUsualLimit = 255;
#ifdef _WIN32
  return kUsualLimit;
#else
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : kUsualLimit;
#endif
}

// Whether a native string may be cut before position at: not inside a UTF-8
// sequence or a UTF-16 surrogate pair.
bool IsCharacterStart(const std::filesystem::path::string_type& text, std::size_t at) {
  const auto unit = static_cast<std::uint32_t>(text[at]);
  if constexpr (sizeof(text[0]) == 1) return (unit & 0xC0) != 0x80;
  return unit < 0xDC00 || unit > 0xDFFF;
}

// "." + the target's name + ".tmp-" + the suffix, with the target's name cut
// (between two characters) where the whole would pass the folder's limit: a
// name that is itself near the limit must still get a temporary beside it.
std::filesystem::path TemporaryName(const std::filesystem::path& targetName, const std::string& suffix,
                                    std::size_t limit) {
  using Native = std::filesystem::path::string_type;
  const std::string tail = ".tmp-" + suffix;
  Native name = targetName.native();
  const std::size_t room = limit > tail.size() + 1 ? limit - tail.size() - 1 : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && !IsCharacterStart(name, cut)) --cut;
    name.resize(cut);
  }
  Native whole(1, '.');
  whole += name;
  whole.append(tail.begin(), tail.end());
  return std::filesystem::path(std::move(whole));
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

Result<PendingFile> PendingFile::Create(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  if (!target.has_filename()) return Result<PendingFile>::Fail(Failure(target, "no file name").Error());

  // Created exclusively, so a name another writer chose at the same moment is
  // never shared; a clash just means another try.
  constexpr int kAttempts = 100;
  fs::path temporary;
  UniqueFile file;
  int openError = 0;
  const std::size_t nameLimit = NameLimit(target.parent_path());
  for (int attempt = 0; attempt < kAttempts && !file; ++attempt) {
    temporary = target.parent_path() / TemporaryName(target.filename(), RandomSuffix(), nameLimit);
    errno = 0;
    file = CreateNewFile(temporary);
    openError = errno;
    if (!file && openError != EEXIST) break;
  }
  if (!file) return Result<PendingFile>::Fail(Failure(target, ErrnoMessage(openError)).Error());
  return Result<PendingFile>::Ok(PendingFile(target, std::move(temporary), std::move(file)));
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      file_(std::move(other.file_)) {}

void PendingFile::Discard() {
  if (temporary_.empty()) return;
  // Closed first, so that the file can be removed on Windows.
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  temporary_.clear();
}

Outcome PendingFile::Commit() {
  if (temporary_.empty() || !file_) return Failure(target_, "the file was already closed");
  errno = 0;
  // On disk before the rename: otherwise a power cut can leave the new name on
  // a file with none of its bytes. fsync reaches data written through any
  // handle on the file, not only this one.
  const bool flushed = FlushToDisk(file_.get());
  int error = errno;
  const bool closed = CloseFile(std::move(file_));
  if (!flushed || !closed) {
    if (flushed) error = errno;
    Discard();
    return Failure(target_, ErrnoMessage(error != 0 ? error : EIO));
  }

  std::error_code renameError;
  std::filesystem::rename(temporary_, target_, renameError);
  if (renameError) {
    Discard();
    return Failure(target_, renameError.message());
  }
  temporary_.clear();
#ifndef _WIN32
  // The rename cannot be taken back: the whole new file stays, but the caller
  // must not report it as safely saved.
  if (const int folderError = FlushFolderToDisk(target_.parent_path()); folderError != 0) {
    return Failure(target_, "written, but its folder could not be flushed to disk: " + ErrnoMessage(folderError));
  }
#endif
  return Outcome::Ok();
}

Outcome WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  auto created = PendingFile::Create(path);
  if (!created.Succeeded()) return Outcome::Fail(created.Error());
  PendingFile& pending = created.Value();

  errno = 0;
  // fwrite may not be given the null data() of an empty span, even for no bytes.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), pending.File()) != bytes.size()) {
    const int error = errno;
    pending.Discard();
    return Failure(path, ErrnoMessage(error != 0 ? error : EIO));
  }
  return pending.Commit();
}

}  // namespace parqueta
