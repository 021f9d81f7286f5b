#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/ExitStatus.h"
#include "shell/SaverServices.h"

namespace parqueta::linux {

// What the saver gets alike from both Linux backends: the decision to end and
// the exit status, the local clock, snapshots as PNG files in Parqueta under
// the user's pictures folder, written whole, messages on stdout and errors on
// stderr. A backend adds the pointer.
class LinuxServices : public SaverServices {
 public:
  void Terminate() override { quit_ = true; }
  void TerminateWithError(const std::string& reason) override;
  // Asked to end: the loop stops at its next look.
  bool Quitting() const { return quit_; }
  int ExitStatus() const { return status_; }

  LocalTime Now() const override;
  // The one place: Parqueta in the user's pictures folder.
  std::vector<Result<std::filesystem::path>> SnapshotFolders() const override;
  ImageFormat SnapshotFormat() const override { return ImageFormat::Png; }
  Outcome CreateFolder(const std::filesystem::path& folder) override;
  Outcome SavePicture(const Picture& picture, const std::filesystem::path& path, ImageFormat format) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

 private:
  bool quit_ = false;
  int status_ = kExitOk;
};

}  // namespace parqueta::linux
