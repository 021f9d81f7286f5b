/*
 * Checks the wording of a file's version line, both formatted directly and through the function
 * that takes an optional version and has a sentence of its own for none.
 */
#include <gtest/gtest.h>

#include <optional>

#include "common/FileVersion.h"

namespace parqueta {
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
    EXPECT_EQ(FormatVersionLine(c.version), c.expected);
    // A present version must read the same through the optional.
    EXPECT_EQ(FileVersionText(c.version), c.expected);
  }
}

TEST(FileVersion, NoVersionSaysSo) {
  EXPECT_EQ(FileVersionText(std::nullopt), "Version number not available.");
}

}  // namespace
}  // namespace parqueta
