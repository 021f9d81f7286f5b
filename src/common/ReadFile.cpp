#include "ReadFile.h"

#include <cerrno>
#include <string>

#include "StdioFile.h"

namespace parqueta {

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                std::uint64_t maxBytes) {
  using Bytes = std::vector<std::uint8_t>;
  errno = 0;
  UniqueFile file = OpenFile(path, "rb");
  if (!file)
    return Result<Bytes>::Fail("cannot open " + QuotedPath(path) + ": " + ErrnoMessage(errno));

  // Reading in chunks instead of asking for the size first: ftell is 32-bit on
  // Windows, and a pipe or a growing file has no size worth trusting.
  Bytes bytes;
  constexpr std::size_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t oldSize = bytes.size();
    bytes.resize(oldSize + kChunk);
    const std::size_t got = std::fread(bytes.data() + oldSize, 1, kChunk, file.get());
    bytes.resize(oldSize + got);
    if (bytes.size() > maxBytes) {
      return Result<Bytes>::Fail("cannot read " + QuotedPath(path) + ": it is larger than " +
                                 std::to_string(maxBytes) + " bytes");
    }
    if (got < kChunk) break;
  }
  if (std::ferror(file.get())) {
    const int error = errno;
    return Result<Bytes>::Fail("cannot read " + QuotedPath(path) + ": " + ErrnoMessage(error));
  }
  return Result<Bytes>::Ok(std::move(bytes));
}

}  // namespace parqueta
