/*
 * Checks how the pictures folder is found, first by parsing the text of a user-dirs file and then
 * by the full lookup across several places. The parser gets its text and home folder as plain
 * arguments and touches no disk. The lookup reads real files in a temporary folder but takes its
 * environment from a function passed in, so the variables of the process running the tests play no
 * part. The folders and files must exist before the table of cases is run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "../support/TempFolder.h"
#include "platform/linux/PicturesFolder.h"

namespace parqueta::linux {
namespace {

TEST(LinuxPicturesFolder, ReadsTheUserDirsFile) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An empty result means the file gives no usable folder. Spaces before the key are accepted, but
  // the value needs both quotes and must be an absolute path once $HOME is replaced.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ada/Bilder"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ada"},
      {"XDG_PICTURES_DIR=relative\n", ""},
      {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesFolderFromUserDirs(c.text, "/home/ada"), c.expected) << c.text;
}

// The environment first, then user-dirs.dirs under XDG_CONFIG_HOME (else
// ~/.config), then ~/Pictures; relative or empty values count as unset.
TEST(LinuxPicturesFolder, EnvironmentThenUserDirsThenPictures) {
  test::TempFolder folder;
  const std::string home = (folder / "home").string();
  const std::string bareHome = (folder / "bare-home").string();
  const std::string configHome = (folder / "config").string();
  const std::string emptyConfig = (folder / "empty-config").string();
  // Creating home/.config creates home as well. The empty config folder exists but gets no
  // user-dirs file.
  for (const std::string& made : {home + "/.config", bareHome, configHome, emptyConfig}) {
    std::filesystem::create_directories(made);
  }
  std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(configHome + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/from/config-home\"\n";

  struct Case {
    const char* picturesDir;
    const char* configHome;
    const std::string* home;
    std::string expected;
  };
  // A relative XDG_CONFIG_HOME ("config") falls back to ~/.config and so finds Bilder. An absolute
  // one without the file goes straight to ~/Pictures, though ~/.config has an entry: it replaces
  // that folder and is not searched in addition.
  const Case cases[] = {
      {"/from/environment", configHome.c_str(), &home, "/from/environment"},
      {"/from/environment", nullptr, &bareHome, "/from/environment"},
      {"", configHome.c_str(), &home, "/from/config-home"},
      {"relative/pictures", configHome.c_str(), &home, "/from/config-home"},
      {nullptr, configHome.c_str(), &home, "/from/config-home"},
      {nullptr, nullptr, &home, home + "/Bilder"},
      {nullptr, "config", &home, home + "/Bilder"},
      {nullptr, emptyConfig.c_str(), &home, home + "/Pictures"},
      {"", "", &bareHome, bareHome + "/Pictures"},
  };
  for (const Case& c : cases) {
    const std::map<std::string, const char*> environment = {
        {"XDG_PICTURES_DIR", c.picturesDir}, {"XDG_CONFIG_HOME", c.configHome}, {"HOME", c.home->c_str()}};
    // Null stands for an unset variable, as with getenv.
    const auto lookup = [&environment](const char* name) -> const char* {
      const auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second;
    };
    EXPECT_EQ(PicturesFolder(lookup), c.expected)
        << "XDG_PICTURES_DIR=" << (c.picturesDir ? c.picturesDir : "(unset)")
        << " XDG_CONFIG_HOME=" << (c.configHome ? c.configHome : "(unset)") << " HOME=" << *c.home;
  }
}

}  // namespace
}  // namespace parqueta::linux
