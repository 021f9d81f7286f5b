/*
 * Turns the first argument into a start mode and runs it on a ProgramHost: single-instance lock,
 * then the mode's windows, then the message loop, unless a failure ends the run sooner.
 */
#include "StartUp.h"

#include <cctype>

namespace parqueta {

namespace {
// std::tolower needs an unsigned char value or EOF; a plain char may be negative.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

StartMode SelectStartMode(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return StartMode::About;
  // A shorter argument is taken whole, so "/" matches nothing below and is Unrecognised.
  std::string prefix = arguments.front().substr(0, 2);
  for (char& c : prefix) c = Lower(c);
  if (prefix == "/c") return StartMode::About;
  if (prefix == "/p") return StartMode::Nothing;
  if (prefix == "/s") return StartMode::Saver;
  return StartMode::Unrecognised;
}

std::string UnrecognisedSwitchMessage(const std::string& argument) { return "ParamStr(1)=" + argument; }

std::string DefaultApplicationTitle(const std::string& fileName) {
  // With no dot, find gives npos and the whole name is kept.
  std::string title = fileName.substr(0, fileName.find('.'));
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = Lower(title[i]);
  return title;
}

int RunProgram(ProgramHost& host, const std::vector<std::string>& arguments) {
  if (!host.AcquireSingleInstance()) return kExitOk;
  StartOutcome started = StartOutcome::Ok();
  switch (SelectStartMode(arguments)) {
    case StartMode::About:
      started = host.ShowAboutBox();
      break;
    case StartMode::Nothing:
      break;
    case StartMode::Saver:
      started = host.StartSaverWindows();
      break;
    case StartMode::Unrecognised:
      // front() is valid here: an empty list selects About.
      host.ShowUnrecognisedSwitch(UnrecognisedSwitchMessage(arguments.front()));
      if (const int status = host.UnrecognisedSwitchStatus(); status != kExitOk) return status;
      break;
  }
  if (!started.Succeeded()) {
    // StartOutcome::Ended carries no reason, so it ends silently with its status.
    if (!started.Reason().empty()) host.ShowStartFailure(started.Reason());
    return started.EndStatus();
  }
  return host.RunMessageLoop();
}

}  // namespace parqueta
