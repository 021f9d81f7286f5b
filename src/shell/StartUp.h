#pragma once

#include <string>
#include <vector>

namespace parqueta {

enum class StartMode {
  About,         // no argument, or "/c": the About box
  Nothing,       // "/p": previews are not drawn; the program ends at once
  Saver,         // "/s": a saver window on every monitor
  Unrecognised,  // anything else: a message naming the argument
};

// Only the first argument counts, and only its first two characters, in any case:
// "/S", "/s:12" and "/config" are accepted, "-s" is not.
StartMode SelectStartMode(const std::vector<std::string>& arguments);

// The message for a switch the saver does not know.
std::string UnrecognisedSwitchMessage(const std::string& argument);

// The title a program gets by default: its file name up to the first ".", every
// character after the first in lower case ("PARQUETA.SCR" gives "Parqueta").
std::string DefaultApplicationTitle(const std::string& fileName);

// The title of the program while the About box is its main window.
inline constexpr const char* kAboutApplicationTitle = "ssparqueta";

// What start-up needs from a platform.
class ProgramHost {
 public:
  virtual ~ProgramHost() = default;
  // Takes the single-instance lock; false when another instance already holds it.
  // A failure to make the lock at all lets this instance run.
  virtual bool AcquireSingleInstance() = 0;
  virtual void ShowAboutBox() = 0;
  virtual void StartSaverWindows() = 0;
  virtual void ShowUnrecognisedSwitch(const std::string& message) = 0;
  // Runs until the program is asked to end; returns at once with no main window.
  // Gives the program's exit status: 0, or the failure that ended it.
  virtual int RunMessageLoop() = 0;
};

// The program's main block; returns the process exit status.
int RunProgram(ProgramHost& host, const std::vector<std::string>& arguments);

}  // namespace parqueta
