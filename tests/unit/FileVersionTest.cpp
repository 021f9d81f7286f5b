#include <gtest/gtest.h>

#include <optional>

#include "common/FileVersion.h"

namespace parqueta {
namespace {
// What this test binary's "running program" carries.
std::optional<FileVersion> installedVersion;
}  // namespace

bool ReadFileVersion(FileVersion& version) {
  if (!installedVersion) return false;
  version = *installedVersion;
  return true;
}

namespace {

TEST(FileVersion, VersionLineReadsMajorMinorReleaseBuild) {
  struct Case {
    FileVersion version;
    const char* expected;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "Version 1.1 Release 1.1"},
      {{2, 0, 3, 15}, "Version 2.0 Release 3.15"},
      {{65535, 0, 0, 65535}, "Version 65535.0 Release 0.65535"},
  };
  for (const Case& c : cases) {
    installedVersion = c.version;
    EXPECT_EQ(FormatVersionLine(c.version), c.expected);
    EXPECT_EQ(FileVersionText(), c.expected);
  }
}

TEST(FileVersion, NoVersionResourceSaysSo) {
  installedVersion.reset();
  EXPECT_EQ(FileVersionText(), "Version number not available.");
}

}  // namespace
}  // namespace parqueta
