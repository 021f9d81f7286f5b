#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ExitStatus.h"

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

// How a mode's start went: started, or why not and the status the program
// ends with. A start cut short by a signal ends with its status and no reason.
class StartOutcome {
 public:
  static StartOutcome Ok() { return StartOutcome(kExitOk, {}); }
  static StartOutcome Fail(std::string reason, int status = kExitFailure) {
    return StartOutcome(status, std::move(reason));
  }
  // Ended before anything showed, as asked (a signal): no failure to tell.
  static StartOutcome Ended(int status) { return StartOutcome(status, {}, true); }

  bool Succeeded() const { return !ended_ && status_ == kExitOk; }
  int EndStatus() const { return status_; }
  const std::string& Reason() const { return reason_; }

 private:
  StartOutcome(int status, std::string reason, bool ended = false)
      : status_(status), reason_(std::move(reason)), ended_(ended) {}
  int status_;
  std::string reason_;
  bool ended_;
};

// What start-up needs from a platform.
class ProgramHost {
 public:
  virtual ~ProgramHost() = default;
  // Takes the single-instance lock; false when another instance already holds it.
  // A failure to make the lock at all lets this instance run.
  virtual bool AcquireSingleInstance() = 0;
  // Each makes its mode's windows, or says why they cannot be made; nothing is
  // left on the screen when they fail.
  virtual StartOutcome ShowAboutBox() = 0;
  virtual StartOutcome StartSaverWindows() = 0;
  virtual void ShowUnrecognisedSwitch(const std::string& message) = 0;
  // Tells the user why the mode could not start, the platform's way (an error
  // box, a line on stderr).
  virtual void ShowStartFailure(const std::string& reason) = 0;
  // Runs until the program is asked to end; returns at once with no main window.
  // Gives the program's exit status: 0, or the failure that ended it.
  virtual int RunMessageLoop() = 0;
  // The status after the message about an unknown switch: Windows ends
  // normally once it is read; a script on Linux is told its command line was wrong.
  virtual int UnrecognisedSwitchStatus() const { return kExitOk; }
};

// The program's main block; returns the process exit status. A mode that
// cannot start ends the program here, the same way on every platform: its
// reason is shown and its status returned, and no loop runs.
int RunProgram(ProgramHost& host, const std::vector<std::string>& arguments);

}  // namespace parqueta
