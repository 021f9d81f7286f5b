/*
 * Carries out the saver's requests for time, snapshots, messages and an end after an error. Ending
 * only sets a flag and a status, which the backend's loop reads through Quitting and ExitStatus.
 */
#include "LinuxServices.h"

#include <cstdio>
#include <system_error>

#include "LocalClock.h"
#include "PicturesFolder.h"
#include "common/StdioFile.h"
#include "shell/ExitStatus.h"

namespace parqueta::linux {

// Returns to its caller like any other call. A later Terminate leaves the failure status in place.
void LinuxServices::TerminateWithError(const std::string& reason) {
  ShowError(reason);
  status_ = kExitFailure;
  quit_ = true;
}

LocalTime LinuxServices::Now() const { return LocalNow(); }

std::vector<Result<std::filesystem::path>> LinuxServices::SnapshotFolders() const {
  return {Result<std::filesystem::path>::Ok(std::filesystem::path(PicturesFolder()) / "Parqueta")};
}

Outcome LinuxServices::CreateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // Makes missing parent folders too; a folder already there counts as success.
  std::filesystem::create_directories(folder, error);
  if (error) return Outcome::Fail("cannot create folder " + Quoted(PathText(folder)) + ": " + error.message());
  return Outcome::Ok();
}

Outcome LinuxServices::SavePicture(const Picture& picture, const std::filesystem::path& path,
                                     ImageFormat format) {
  return SavePictureFile(picture, path, format);
}

void LinuxServices::ShowMessage(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void LinuxServices::ShowError(const std::string& text) { std::fprintf(stderr, "parqueta: %s\n", text.c_str()); }

}  // namespace parqueta::linux
