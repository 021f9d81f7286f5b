#pragma once

#include <string>
#include <vector>

#include "platform/linux/idle/SaverProcess.h"

namespace parqueta::linux {

// The saver as a child process of this very program (/proc/self/exe, so an
// upgrade of the file meanwhile changes nothing), with arguments such as
// "/s --backend x11". Its end wakes the loop through a pidfd.
class SpawnedSaverLauncher final : public SaverLauncher {
 public:
  explicit SpawnedSaverLauncher(std::vector<std::string> arguments, std::string program = "/proc/self/exe")
      : arguments_(std::move(arguments)), program_(std::move(program)) {}
  std::unique_ptr<SaverProcess> Launch(std::string& why) override;

 private:
  std::vector<std::string> arguments_;
  std::string program_;
};

}  // namespace parqueta::linux
