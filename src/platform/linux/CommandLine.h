#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/StartUp.h"

namespace parqueta::linux {

// How the Linux saver was asked to run.
enum class RunKind {
  StartUp,     // the saver's own switches: "/s", "/c", "/p", none, or an unknown one
  Root,        // -root: draw on the root window (or the daemon's window)
  WindowId,    // -window-id ID: draw into that existing window
  Window,      // -window: an ordinary resizable window of our own
  Help,        // -help or --help
  Backend,     // --backend NAME: only in the table; the parser takes it out wherever it stands
  Idle,        // --idle DURATION: watch the desktop and start the saver each time the user is idle
  Verbose,     // --verbose: only in the table; the parser takes it out wherever it stands
};

// The display system the saver runs on.
enum class Backend { Wayland, X11 };

struct CommandLine {
  RunKind kind = RunKind::StartUp;
  std::vector<std::string> startUpArguments;  // for RunKind::StartUp
  std::uint64_t windowId = 0;                 // for RunKind::WindowId
  std::optional<Backend> backend;             // --backend, when given
  std::chrono::seconds idleFor{0};            // for RunKind::Idle
  bool verbose = false;                       // --verbose (only with --idle)
};

// One row of the option table: it feeds the parser, --help, and the man page's
// test, so they cannot drift apart.
struct OptionRow {
  const char* name;       // "/s", or an option's one-dash form ("-root")
  const char* valueName;  // empty when the option takes no value
  const char* help;
  RunKind kind;
  bool x11Only = false;  // draws on an X window: refused on Wayland
};
const std::vector<OptionRow>& OptionTable();

// How a row may be written: a switch ("/s") one way; an option with one dash
// or two ("-root", "--root"), as X screen-saver hacks accept and as
// XScreenSaver's daemon passes them.
std::vector<std::string> Spellings(const OptionRow& row);

// Parses the arguments after the program's name. "--backend NAME" (or
// "--backend=NAME", one dash or two) may stand anywhere and is taken out first. xscreensaverWindow is the value
// of XSCREENSAVER_WINDOW, if set: the daemon's window that -root draws into.
// An error names the argument that is wrong.
std::optional<CommandLine> ParseCommandLine(std::vector<std::string> arguments, const char* xscreensaverWindow,
                                            std::string& error);

// Reads a window id in decimal or 0x-hexadecimal; nothing else.
std::optional<std::uint64_t> ParseWindowId(const std::string& text);

// The usage text --help prints.
std::string UsageText();

// The table's row of a run kind (its name for messages).
const OptionRow& RowOf(RunKind kind);

}  // namespace parqueta::linux
