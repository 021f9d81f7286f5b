#pragma once

#include <functional>
#include <string>

namespace parqueta::linux {

// The folder a Linux user keeps pictures in, first found of:
//   1. XDG_PICTURES_DIR in the environment, if absolute;
//   2. XDG_PICTURES_DIR in user-dirs.dirs under $XDG_CONFIG_HOME (if absolute), else ~/.config;
//   3. ~/Pictures.
// A relative or empty value counts as unset.
std::string PicturesFolder();

// The same with the environment read through lookup (a null result: unset).
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::string PicturesFolder(const EnvironmentLookup& lookup);

// Reads XDG_PICTURES_DIR from the text of a user-dirs.dirs file, with $HOME
// expanded; empty when the file does not set it.
std::string PicturesFolderFromUserDirs(const std::string& userDirs, const std::string& home);

}  // namespace parqueta::linux
