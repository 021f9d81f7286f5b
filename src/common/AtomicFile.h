#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "Result.h"
#include "StdioFile.h"

namespace parqueta {

// Writes the bytes to a new file beside path and then renames it over path, so
// path names either its old contents or all of the new ones, never a part, even
// after a power cut once this has returned success: the data is flushed to disk
// before the rename and (on POSIX) the folder after it. On failure nothing is
// left behind (except after a failed flush of the folder, when the complete new
// file stays in place) and the message names path and the reason.
Outcome WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The same guarantee for a file written bit by bit, possibly by another library
// through TemporaryPath(): a new file under a hidden temporary name beside the
// target, which takes the target's name only in Commit(). The temporary name is
// the target's with a prefix and a suffix, the target's part cut short where
// the whole would be longer than the folder takes. Anything that ends it
// otherwise (an error, an early return, an exception) removes it.
class PendingFile {
 public:
  // Creates the temporary file exclusively, so that two writers never share one.
  static Result<PendingFile> Create(const std::filesystem::path& target);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() { Discard(); }

  // Open for writing until Commit() or Discard().
  std::FILE* File() const { return file_.get(); }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }
  const std::filesystem::path& Target() const { return target_; }

  // Flushes what was written (through File() or any other handle on the
  // temporary) to disk, closes it and renames it over the target; on failure the
  // temporary is removed, with the reason naming the target.
  Outcome Commit();
  // Removes the temporary file; nothing happens once committed or discarded.
  void Discard();

 private:
  PendingFile(std::filesystem::path target, std::filesystem::path temporary, UniqueFile file)
      : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file)) {}

  std::filesystem::path target_;
  std::filesystem::path temporary_;  // empty once committed or discarded
  UniqueFile file_;
};

}  // namespace parqueta
