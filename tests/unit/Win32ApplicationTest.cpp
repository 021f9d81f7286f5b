/*
 * Pins down where snapshots go for a given executable path: first a data folder beside the
 * executable, then Parqueta in the user's Pictures, with the first dropped when the executable is
 * in or below the Windows folder. Most tests hand Application a made-up path and read the list
 * from SnapshotFolders(), whose entries each hold a path or an error. The last two tests write to
 * disk inside a TempFolder: one meets a file where the folder should be, the other goes from
 * missing folders to a bitmap that is read back and decoded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../support/TempFolder.h"
#include "common/BmpFile.h"
#include "common/ReadFile.h"
#include "platform/win32/Application.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowsFolders.h"

namespace parqueta::win32 {
namespace {

TEST(Win32Application, SnapshotsGoToDataBesideTheExecutableInWindowsSpelling) {
  struct Case {
    const wchar_t* executable;
    const char* snapshot;  // as the "Pic saved as" message shows it
  };
  const Case cases[] = {
      {L"C:\\Savers\\Parqueta.scr", "C:\\Savers\\data\\Pic1.bmp"},
      {L"C:\\Parqueta.scr", "C:\\data\\Pic1.bmp"},
      {L"\\\\server\\share\\Parqueta.scr", "\\\\server\\share\\data\\Pic1.bmp"},
      {L"Z:\\tmp\\caf\u00e9 \u0436\\Parqueta.scr", "Z:\\tmp\\caf\xc3\xa9 \xd0\xb6\\data\\Pic1.bmp"},
  };
  for (const Case& c : cases) {
    const Application application(nullptr, c.executable);
    const auto folders = application.SnapshotFolders();
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // shorter.
    ASSERT_EQ(folders.size(), 2u);
    ASSERT_TRUE(folders[0].Succeeded()) << folders[0].Error();
    EXPECT_EQ(PathText(folders[0].Value() / "Pic1.bmp"), c.snapshot);
    EXPECT_EQ(application.SnapshotFormat(), ImageFormat::Bmp);
  }
}

TEST(Win32Application, ThenToParquetaInTheUsersPictures) {
  const Application application(nullptr, L"C:\\Savers\\Parqueta.scr");
  const auto folders = application.SnapshotFolders();
  ASSERT_EQ(folders.size(), 2u);
  ASSERT_TRUE(folders[1].Succeeded()) << folders[1].Error();
  const std::filesystem::path& pictures = folders[1].Value();
  EXPECT_TRUE(pictures.is_absolute()) << PathText(pictures);
  EXPECT_EQ(pictures.filename(), "Parqueta");
}

// An account that may write the system's folders must still not leave pictures
// there: a saver installed in the system folder keeps them in Pictures only.
TEST(Win32Application, NothingGoesIntoTheWindowsFolderOrBelowIt) {
  // One buffer serves both calls, so the first answer is copied into a string before the second
  // overwrites it. Both calls return 0 on failure.
  wchar_t text[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryW(text, MAX_PATH), 0u);
  const std::wstring windows = text;
  ASSERT_GT(GetSystemDirectoryW(text, MAX_PATH), 0u);
  const std::wstring system = text;
  // CharUpperW works in place up to the terminating null and keeps the length, so the string's own
  // buffer will do.
  std::wstring shouted = system;
  CharUpperW(shouted.data());
  // The same place in several spellings: the system folder as Windows gives it and in capitals,
  // the Windows folder itself, another folder below it, and a path that goes into Web and back out
  // to System32. Comparing the start of the text alone would not settle them all.
  for (const std::wstring& executable :
       {system + L"\\Parqueta.scr", shouted + L"\\Parqueta.scr", windows + L"\\Parqueta.scr",
        windows + L"\\SysWOW64\\Parqueta.scr", windows + L"\\Web\\..\\System32\\Parqueta.scr"}) {
    const Application application(nullptr, executable);
    const auto folders = application.SnapshotFolders();
    // The folder beside the executable is left out altogether here, not listed as a failure, so
    // Pictures moves up to index 0.
    ASSERT_EQ(folders.size(), 1u) << Narrow(executable);
    ASSERT_TRUE(folders[0].Succeeded()) << folders[0].Error();
    EXPECT_EQ(folders[0].Value().filename(), "Parqueta") << Narrow(executable);
    EXPECT_EQ(folders[0].Value().parent_path().filename(), "Pictures") << Narrow(executable);
  }
}

TEST(Win32Application, WindowsFolderMatchIsByWholeNamesIgnoringCase) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    bool within;
  };
  // The ".." case starts with the folder's name but resolves to C:\Savers, and WindowsApps shares
  // its first letters without being the same name. A folder counts as within itself, a backslash
  // at its end changes nothing, and an empty folder name contains no path.
  const Case cases[] = {
      {L"C:\\Windows\\System32\\Parqueta.scr", L"C:\\Windows", true},
      {L"c:\\WINDOWS\\system32", L"C:\\Windows\\", true},
      {L"C:\\Windows", L"C:\\Windows", true},
      {L"C:\\Windows\\..\\Savers\\Parqueta.scr", L"C:\\Windows", false},
      {L"C:\\WindowsApps\\Parqueta.scr", L"C:\\Windows", false},
      {L"D:\\Windows\\Parqueta.scr", L"C:\\Windows", false},
      {L"C:\\Parqueta.scr", L"C:\\Windows", false},
      {L"C:\\Windows\\Parqueta.scr", L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWithinFolder(c.path, c.folder), c.within) << Narrow(c.path);
}

TEST(Win32Application, WithoutItsOwnPathOnlyThePicturesAreLeft) {
  const Application application(nullptr, L"");
  const auto folders = application.SnapshotFolders();
  ASSERT_EQ(folders.size(), 2u);
  // An unknown executable path keeps its place in the list as a failure, so Pictures is still at
  // index 1.
  EXPECT_FALSE(folders[0].Succeeded());
  EXPECT_TRUE(folders[1].Succeeded()) << folders[1].Error();
}

TEST(Win32Application, AFileNamedDataInTheWayIsAFailureNamingTheFolder) {
  test::TempFolder temp;
  // The stream below creates an empty file of this name, and its braces close it before
  // CreateFolder runs.
  const std::filesystem::path data = temp.Path() / "data";
  { std::ofstream blocker(data); }
  Application application(nullptr, (temp.Path() / "Parqueta.scr").wstring());
  const Outcome created = application.CreateFolder(data);
  ASSERT_FALSE(created.Succeeded());
  EXPECT_NE(created.Error().find(PathText(data)), std::string::npos) << created.Error();
  EXPECT_TRUE(std::filesystem::is_regular_file(data)) << "the file in the way stays as it was";
}

TEST(Win32Application, MakesTheMissingFoldersAndWritesTheBitmap) {
  test::TempFolder temp;
  // A name outside the system's code page: the path must stay wide all the way.
  const std::filesystem::path folder = temp.Path() / L"caf\u00e9 \u0436" / "data";
  // Neither the accented folder nor data exists yet, so one CreateFolder call has to make two
  // levels.
  Application application(nullptr, (temp.Path() / L"caf\u00e9 \u0436" / "Parqueta.scr").wstring());
  const auto folders = application.SnapshotFolders();
  ASSERT_TRUE(folders[0].Succeeded()) << folders[0].Error();
  ASSERT_EQ(folders[0].Value(), folder);
  const Outcome made = application.CreateFolder(folder);
  ASSERT_TRUE(made.Succeeded()) << made.Error();
  const Outcome again = application.CreateFolder(folder);  // one that exists already is reused
  ASSERT_TRUE(again.Succeeded()) << again.Error();
  ASSERT_TRUE(std::filesystem::is_directory(folder));

  Picture picture(3, 2);
  picture.Row(1)[2] = MakePixel(10, 20, 30);
  const std::filesystem::path file = folder / "Pic1.bmp";
  const Outcome saved = application.SavePicture(picture, file, application.SnapshotFormat());
  ASSERT_TRUE(saved.Succeeded()) << saved.Error();
  const auto bytes = ReadFileBytes(file, 1 << 20);
  ASSERT_TRUE(bytes.Succeeded()) << bytes.Error();
  const auto image = DecodeBmp(bytes.Value());
  ASSERT_TRUE(image.Succeeded()) << image.Error();
  EXPECT_EQ(image.Value().width, 3);
  EXPECT_EQ(image.Value().height, 2);
}

}  // namespace
}  // namespace parqueta::win32
