#pragma once

#include <string>

namespace parqueta::x11 {

// The folder a Linux user keeps pictures in: XDG_PICTURES_DIR from
// user-dirs.dirs (under $XDG_CONFIG_HOME, else ~/.config), else ~/Pictures.
std::string PicturesFolder();

// Reads XDG_PICTURES_DIR from the text of a user-dirs.dirs file, with $HOME
// expanded; empty when the file does not set it.
std::string PicturesFolderFromUserDirs(const std::string& userDirs, const std::string& home);

}  // namespace parqueta::x11
