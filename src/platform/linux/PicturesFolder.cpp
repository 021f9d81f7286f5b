/*
 * Finds the pictures folder by trying the environment, then the user-dirs.dirs file, then a
 * default under the home folder. Each source that is missing or unusable passes the search on to
 * the next, so a path always comes out, though nothing here checks that the folder exists.
 */
#include "PicturesFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace parqueta::linux {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && *path == '/'; }

// An unset or empty HOME falls back to the user's password entry, and to /tmp when that gives no
// folder.
std::string HomeFolder(const EnvironmentLookup& lookup) {
  const char* home = lookup("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/tmp";
}

}  // namespace

std::string PicturesFolderFromUserDirs(const std::string& userDirs, const std::string& home) {
  std::istringstream lines(userDirs);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // Blank lines, comments and other keys end here.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    // The file's own format: a double-quoted path that is absolute or starts with $HOME.
    if (value.size() < 2 || value.front() != '"') continue;
    const std::size_t close = value.find('"', 1);
    if (close == std::string::npos) continue;
    value = value.substr(1, close - 1);
    if (value.rfind("$HOME", 0) == 0) {
      // Five is the length of "$HOME": with home "/home/u", "$HOME/Images" becomes
      // "/home/u/Images".
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      // An unusable value does not end the search; a later line may still set the folder.
      continue;
    }
    return value;
  }
  return {};
}

std::string PicturesFolder() {
  return PicturesFolder([](const char* name) -> const char* { return std::getenv(name); });
}

std::string PicturesFolder(const EnvironmentLookup& lookup) {
  // The environment overrides the file, as it does for every XDG base folder.
  const char* fromEnvironment = lookup("XDG_PICTURES_DIR");
  if (IsAbsolute(fromEnvironment)) return fromEnvironment;
  const std::string home = HomeFolder(lookup);
  const char* configHome = lookup("XDG_CONFIG_HOME");
  const std::string config = IsAbsolute(configHome) ? std::string(configHome) : home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    const std::string folder = PicturesFolderFromUserDirs(text.str(), home);
    if (!folder.empty()) return folder;
  }
  return home + "/Pictures";
}

}  // namespace parqueta::linux
