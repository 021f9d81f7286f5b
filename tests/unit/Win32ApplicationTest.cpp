#include <gtest/gtest.h>

#include <string>

#include "../support/TempFolder.h"
#include "common/BmpFile.h"
#include "common/ReadFile.h"
#include "platform/win32/Application.h"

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
    EXPECT_EQ(PathText(application.SnapshotFolder() / "Pic1.bmp"), c.snapshot);
    EXPECT_EQ(application.SnapshotFormat(), ImageFormat::Bmp);
  }
}

TEST(Win32Application, MakesTheMissingFoldersAndWritesTheBitmap) {
  test::TempFolder temp;
  // A name outside the system's code page: the path must stay wide all the way.
  const std::filesystem::path folder = temp.Path() / L"caf\u00e9 \u0436" / "data";
  Application application(nullptr, (temp.Path() / L"caf\u00e9 \u0436" / "Parqueta.scr").wstring());
  ASSERT_EQ(application.SnapshotFolder(), folder);
  application.CreateFolder(folder);
  application.CreateFolder(folder);  // one that exists already is reused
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
