/*
 * Builds the version text from the four numbers in order, and gives a fixed sentence instead when
 * there is no version to format.
 */
#include "FileVersion.h"

namespace parqueta {

std::string FormatVersionLine(const FileVersion& version) {
  return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + " Release " +
         std::to_string(version.release) + "." + std::to_string(version.build);
}

std::string FileVersionText(const std::optional<FileVersion>& version) {
  if (!version) return "Version number not available.";
  return FormatVersionLine(*version);
}

}  // namespace parqueta
