/*
 * Gives the saver its clock, its snapshot folder and files, and its messages on a desktop.
 * Failures to create a folder come back as an Outcome with a readable reason.
 */
#include "DesktopServices.h"

#include <cstdio>
#include <system_error>

#include "LocalClock.h"
#include "PicturesFolder.h"
#include "common/StdioFile.h"

namespace parqueta::desktop {

LocalTime DesktopServices::Now() const { return LocalNow(); }

std::vector<Result<std::filesystem::path>> DesktopServices::SnapshotFolders() const {
  return {Result<std::filesystem::path>::Ok(std::filesystem::path(PicturesFolder()) / "Parqueta")};
}

Outcome DesktopServices::CreateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code form reports a failure without a filesystem exception, and a folder that
  // already exists is no error.
  std::filesystem::create_directories(folder, error);
  if (error) return Outcome::Fail("cannot create folder " + Quoted(PathText(folder)) + ": " + error.message());
  return Outcome::Ok();
}

Outcome DesktopServices::SavePicture(const Picture& picture, const std::filesystem::path& path,
                                     ImageFormat format) {
  return SavePictureFile(picture, path, format);
}

void DesktopServices::ShowMessage(const std::string& text) {
  std::printf("%s\n", text.c_str());
  // Output to a pipe or file is buffered, so flush to make the message appear now.
  std::fflush(stdout);
}

void DesktopServices::ShowError(const std::string& text) { std::fprintf(stderr, "parqueta: %s\n", text.c_str()); }

}  // namespace parqueta::desktop
