/*
 * Runs WriteFileAtomically, PendingFile and ReadFileBytes against real files in a TempFolder of
 * their own. Plain stream helpers set up and read back the contents, so the code under test is
 * never its own witness. The write tests look at the outcome, then at what is on disk: the
 * target's bytes or size, and mostly the folder's listing, where a leftover temporary file would
 * show up as an extra name. The failure tests also require the error text to contain the path
 * concerned.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/TempFolder.h"
#include "common/AtomicFile.h"
#include "common/ReadFile.h"

namespace parqueta {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempFolder;

const Bytes kOldContents = {'o', 'l', 'd'};
// The zero byte, 0xFF and both line-end characters would come back changed if the writer stopped
// at a NUL or translated line ends. The seven bytes also give the limit of 6 in the read failures
// below.
const Bytes kNewContents = {'n', 'e', 'w', 0, 0xFF, '\n', '\r'};

void WriteWholeFile(const fs::path& path, const Bytes& bytes) {
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before a caller goes on to use it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take every byte, whitespace included, and the empty braces make the
  // end iterator. A file that cannot be opened gives an empty vector, which then fails the
  // comparison with non-empty contents.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void ExpectMentions(const std::string& message, const std::string& part) {
  EXPECT_NE(message.find(part), std::string::npos) << message << "\nshould mention: " << part;
}

TEST(AtomicFileTest, CreatesThenReplacesAndLeavesNothingElse) {
  TempFolder folder;
  const fs::path target = folder / "picture.bmp";
  ASSERT_TRUE(WriteFileAtomically(target, kOldContents).Succeeded());
  EXPECT_EQ(ReadWholeFile(target), kOldContents);

  // The target exists by now, so this second write takes the replacing path. The new contents are
  // longer than the old and share no prefix with them.
  const Outcome status = WriteFileAtomically(target, kNewContents);
  ASSERT_TRUE(status.Succeeded()) << status.Error();
  EXPECT_EQ(ReadWholeFile(target), kNewContents);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

TEST(AtomicFileTest, WritesAnEmptyFile) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomically(folder / "empty.png", {}).Succeeded());
  // file_size throws when the file is absent, so this checks that an empty file was really made,
  // not just that success was reported.
  EXPECT_EQ(fs::file_size(folder / "empty.png"), 0u);
}

TEST(AtomicFileTest, MissingFolderFailsNamingTheFile) {
  TempFolder folder;
  const fs::path target = folder / "missing" / "picture.bmp";
  const Outcome status = WriteFileAtomically(target, kNewContents);
  ASSERT_FALSE(status.Succeeded());
  ExpectMentions(status.Error(), target.string());
  ExpectMentions(status.Error(), "No such file or directory");
  // Neither the missing parent folder nor a stray temporary may have been made on the way to the
  // failure.
  EXPECT_TRUE(folder.Names().empty());
}

// The whole new file is written before the rename fails, so this shows the
// temporary file is cleaned up after a late failure too.
TEST(AtomicFileTest, TargetThatIsAFolderFailsAndLeavesItAlone) {
  TempFolder folder;
  const fs::path target = folder / "picture.bmp";
  fs::create_directory(target);
  // Read again at the end, to show that the folder survived with its contents and was not swapped
  // for a file.
  WriteWholeFile(target / "inside", kOldContents);

  const Outcome status = WriteFileAtomically(target, kNewContents);
  ASSERT_FALSE(status.Succeeded());
  ExpectMentions(status.Error(), target.string());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
  EXPECT_EQ(ReadWholeFile(target / "inside"), kOldContents);
}

TEST(AtomicFileTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permissions: a folder's read-only attribute does not stop writes into it on Windows";
#endif
  TempFolder folder;
  const fs::path target = folder / "picture.bmp";
  WriteWholeFile(target, kOldContents);
  // Without the write bit no entry can be added or renamed in the folder, while listing it and
  // reading the old file still work for the checks below. The old file therefore has to be written
  // before this line.
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  // A privileged user writes anyway, and then there is nothing to test.
  if (std::ofstream(folder / "probe")) GTEST_SKIP() << "permissions are not enforced for this user";

  const Outcome status = WriteFileAtomically(target, kNewContents);
  ASSERT_FALSE(status.Succeeded());
  ExpectMentions(status.Error(), target.string());
  EXPECT_EQ(ReadWholeFile(target), kOldContents);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

// A name near the folder's limit of 255 bytes is valid, and so must its
// temporary be: the target's part of it is cut, between two characters.
TEST(AtomicFileTest, NamesNearTheLengthLimitAreWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "the whole path would pass MAX_PATH there";
#endif
  // 123 characters of two bytes make 246 bytes, and ".png" brings the name to 250. The other two
  // names are 246 + 4 = 250 and 251 + 4 = 255 bytes, the last being exactly the limit.
  std::string accented;
  for (int i = 0; i < 123; ++i) accented += "\xC3\xA9";  // U+00E9, two bytes in UTF-8
  for (const std::string& name : {std::string(246, 'a') + ".png", std::string(251, 'b') + ".bmp",
                                  accented + ".png"}) {
    ASSERT_EQ(name.size() >= 250 && name.size() <= 255, true) << name.size();
    TempFolder folder;
    const fs::path target = folder / name;
    const Outcome status = WriteFileAtomically(target, kNewContents);
    ASSERT_TRUE(status.Succeeded()) << status.Error();
    EXPECT_EQ(ReadWholeFile(target), kNewContents);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});

    // The same target again, this time stopped before the commit, because the temporary's name can
    // only be looked at while the file is pending.
    auto pending = PendingFile::Create(target);
    ASSERT_TRUE(pending.Succeeded()) << pending.Error();
    const std::string temporary = pending.Value().TemporaryPath().filename().string();
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(temporary.front(), '.');
    // Ten bytes are five whole characters of the accented name, so this comparison does not split
    // one either.
    EXPECT_EQ(temporary.substr(1, 10), name.substr(0, 10));
    // Cut between two characters: no lone lead byte of a UTF-8 sequence before ".tmp-".
    const std::size_t tail = temporary.rfind(".tmp-");
    ASSERT_NE(tail, std::string::npos);
    EXPECT_NE(static_cast<unsigned char>(temporary[tail - 1]), 0xC3u) << temporary;
    EXPECT_TRUE(pending.Value().Commit().Succeeded());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
  }
}

TEST(ReadFileTest, ReadsTheWholeFile) {
  TempFolder folder;
  Bytes big(200'000);  // more than one chunk
  // The cast keeps the value modulo 256. As 7 is odd, the pattern repeats only after 256 bytes, so
  // bytes shifted by less than that are noticed.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  WriteWholeFile(folder / "big", big);
  // The limit equals the file's size, which must still be accepted.
  const auto read = ReadFileBytes(folder / "big", big.size());
  ASSERT_TRUE(read.Succeeded()) << read.Error();
  EXPECT_EQ(read.Value(), big);
}

TEST(ReadFileTest, FailuresNameTheFileAndTheReason) {
  TempFolder folder;
  WriteWholeFile(folder / "small", kNewContents);
  fs::create_directory(folder / "folder");
  // The "small" case allows one byte less than the file holds, 7 - 1 = 6, which is the number its
  // message must give. With the test above, this fixes the limit as inclusive.
  const struct {
    const char* name;
    std::uint64_t limit;
    const char* reason;
  } cases[] = {
      {"absent", 100, "No such file or directory"},
      {"small", kNewContents.size() - 1, "larger than 6 bytes"},
#ifdef _WIN32
      {"folder", 100, "Permission denied"},  // what the Windows C runtime says for a folder
#else
      {"folder", 100, "Is a directory"},
#endif
  };
  for (const auto& c : cases) {
    const fs::path path = folder / c.name;
    const auto read = ReadFileBytes(path, c.limit);
    ASSERT_FALSE(read.Succeeded()) << c.name;
    ExpectMentions(read.Error(), path.string());
    ExpectMentions(read.Error(), c.reason);
  }
}

}  // namespace
}  // namespace parqueta
