#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/SaverServices.h"

namespace parqueta::linux {

// What the saver gets alike from both Linux backends: the local clock, snapshots
// as PNG files in Parqueta under the user's pictures folder, written whole,
// messages on stdout and errors on stderr. A backend adds the pointer and the
// end of the program.
class LinuxServices : public SaverServices {
 public:
  LocalTime Now() const override;
  // The one place: Parqueta in the user's pictures folder.
  std::vector<Result<std::filesystem::path>> SnapshotFolders() const override;
  ImageFormat SnapshotFormat() const override { return ImageFormat::Png; }
  Outcome CreateFolder(const std::filesystem::path& folder) override;
  Outcome SavePicture(const Picture& picture, const std::filesystem::path& path, ImageFormat format) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
};

}  // namespace parqueta::linux
