/*
 * Turns the program's arguments into a CommandLine or a one-line error, and builds the help text
 * from the same option table. ParseCommandLine first takes the backend and verbose options out of
 * its own copy of the arguments, then lets the first argument left decide the run kind. A switch
 * goes on untouched to the start-up code; anything else must match a table row, with the number of
 * words that row asks for. The order matters, because the first argument means something only once
 * the two movable options are gone.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>

#include "platform/linux/idle/IdleDuration.h"

namespace parqueta::linux {

const std::vector<OptionRow>& OptionTable() {
  // Built once, at the first call, and const from then on, so the row pointers and references that
  // FindOption and RowOf hand out stay good. The order of rows counts: the help lists them as they
  // stand, and RowOf gives the first row of a kind, so "/s" for StartUp, or the last row when none
  // matches.
  static const std::vector<OptionRow> table = {
      {"/s", "", "run the saver full screen on every monitor", RunKind::StartUp},
      {"/c", "", "show the About box (also with no argument at all)", RunKind::StartUp},
      {"/p", "", "do nothing: previews are not drawn", RunKind::StartUp},
      {"-root", "", "X11: draw on the root window, or into the window named by XSCREENSAVER_WINDOW",
       RunKind::Root, true},
      {"-window-id", "ID", "X11: draw into the existing window ID (decimal or 0x-hexadecimal)", RunKind::WindowId,
       true},
      {"-window", "", "X11: draw in an ordinary resizable window", RunKind::Window, true},
      {"-backend", "NAME", "wayland or x11 (default: Wayland when WAYLAND_DISPLAY names a compositor)",
       RunKind::Backend},
      {"-idle", "DURATION",
       "stay in the background and run the saver each time you have been idle DURATION (300, 90s, 5m)",
       RunKind::Idle},
      {"-verbose", "", "with --idle: say on stderr which idle source is watched and when the saver starts",
       RunKind::Verbose},
      {"-help", "", "print this help and exit", RunKind::Help},
  };
  return table;
}

std::vector<std::string> Spellings(const OptionRow& row) {
  if (row.name[0] != '-') return {row.name};
  return {row.name, std::string("-") + row.name};
}

namespace {

// The table's row for an option as typed, in either of its spellings.
const OptionRow* FindOption(const std::string& option) {
  for (const OptionRow& row : OptionTable()) {
    // Switches are the start-up code's; the backend is taken out before.
    if (row.kind == RunKind::StartUp || row.kind == RunKind::Backend || row.kind == RunKind::Verbose) continue;
    for (const std::string& spelling : Spellings(row)) {
      if (option == spelling) return &row;
    }
  }
  return nullptr;
}

bool IsBackendOption(const std::string& argument) { return argument == "-backend" || argument == "--backend"; }

std::optional<Backend> BackendNamed(const std::string& name) {
  if (name == "wayland") return Backend::Wayland;
  if (name == "x11") return Backend::X11;
  return std::nullopt;
}

// Takes "--backend NAME" and "--backend=NAME" out of the arguments, wherever
// they stand; false with the error when it is given badly or twice.
bool TakeBackend(std::vector<std::string>& arguments, std::optional<Backend>& backend, std::string& error) {
  // The other arguments gather here in their order and replace the caller's only on success. From
  // "--idle --backend x11 5m" it ends up with "--idle" and "5m".
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string option = argument;
    std::optional<std::string> value;
    // The split at the first "=" serves the backend option alone. Another argument is kept whole,
    // so "--idle=5m" later fails as an unknown option.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      option = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (!IsBackendOption(option)) {
      rest.push_back(argument);
      continue;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        error = option + " needs wayland or x11";
        return false;
      }
      // The next word is taken as the name whatever it looks like, and stepping i here keeps the
      // loop from reading it again as an argument.
      value = arguments[++i];
    }
    const auto named = BackendNamed(*value);
    if (!named) {
      error = option + ": '" + *value + "' is not a backend (wayland or x11)";
      return false;
    }
    // A second backend is refused even when it repeats the same name.
    if (backend) {
      error = option + " is given twice";
      return false;
    }
    backend = named;
  }
  arguments = std::move(rest);
  return true;
}

// Takes "--verbose" (or "-verbose") out of the arguments, wherever it stands.
bool TakeVerbose(std::vector<std::string>& arguments) {
  // Repeats are accepted here, unlike the backend: every copy goes, and one is enough.
  const auto taken = std::erase_if(arguments, [](const std::string& a) { return a == "-verbose" || a == "--verbose"; });
  return taken > 0;
}

}  // namespace

const OptionRow& RowOf(RunKind kind) {
  for (const OptionRow& row : OptionTable()) {
    if (row.kind == kind) return row;
  }
  return OptionTable().back();
}

std::optional<std::uint64_t> ParseWindowId(const std::string& text) {
  std::string digits = text;
  int base = 10;
  // Something must follow the prefix: a bare "0x" stays decimal and is refused at its "x".
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    // The character functions need a value that fits unsigned char, and a plain char from a
    // non-ASCII argument may be negative.
    const auto u = static_cast<unsigned char>(c);
    int digit;
    if (std::isdigit(u)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(u)) {
      digit = std::tolower(u) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Tested before the multiplication, so that the value cannot wrap. For "0x1f" it goes from 1
    // to 1 * 16 + 15 = 31.
    if (value > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;  // X ids are 29-bit, never 0
  return value;
}

std::optional<CommandLine> ParseCommandLine(std::vector<std::string> arguments, const char* xscreensaverWindow,
                                            std::string& error) {
  CommandLine line;
  if (!TakeBackend(arguments, line.backend, error)) return std::nullopt;
  line.verbose = TakeVerbose(arguments);
  // Looked at after both removals, so "--verbose --idle 5m" is accepted just like "--idle 5m
  // --verbose".
  const bool idle = !arguments.empty() && (arguments.front() == "-idle" || arguments.front() == "--idle");
  if (line.verbose && !idle) {
    error = "--verbose goes only with --idle";
    return std::nullopt;
  }
  // The saver's own switches start with "/" (or are absent); the first argument
  // alone decides, as on Windows.
  if (arguments.empty() || arguments.front().rfind("/", 0) == 0) {
    line.kind = RunKind::StartUp;
    line.startUpArguments = arguments;
    return line;
  }
  const std::string& option = arguments.front();
  const OptionRow* row = FindOption(option);
  if (row == nullptr) {
    error = "unknown option '" + option + "' (see --help)";
    return std::nullopt;
  }
  // The option's own word, and one more when its row names a value: "-root" must stand alone,
  // while "--idle 5m" makes two.
  const std::size_t expected = *row->valueName != '\0' ? 2 : 1;
  if (arguments.size() < expected) {
    error = option + (row->kind == RunKind::Idle ? " needs a duration (300, 90s, 5m)" : " needs a window id");
    return std::nullopt;
  }
  if (arguments.size() > expected) {
    error = "unexpected argument '" + arguments[expected] + "' after " + option;
    return std::nullopt;
  }
  line.kind = row->kind;
  if (row->kind == RunKind::WindowId) {
    const auto id = ParseWindowId(arguments[1]);
    if (!id) {
      error = option + ": '" + arguments[1] + "' is not a window id (decimal or 0x-hexadecimal)";
      return std::nullopt;
    }
    line.windowId = *id;
  } else if (row->kind == RunKind::Idle) {
    const auto idleFor = ParseIdleDuration(arguments[1], error);
    if (!idleFor) return std::nullopt;
    line.idleFor = *idleFor;
  } else if (row->kind == RunKind::Root && xscreensaverWindow != nullptr && *xscreensaverWindow != '\0') {
    const auto id = ParseWindowId(xscreensaverWindow);
    if (!id) {
      error = std::string("XSCREENSAVER_WINDOW: '") + xscreensaverWindow + "' is not a window id";
      return std::nullopt;
    }
    line.kind = RunKind::WindowId;
    line.windowId = *id;
  }
  return line;
}

std::string UsageText() {
  std::string synopsis;
  std::vector<std::string> names;
  // The widest left column in characters. "-window-id, --window-id ID" makes it 26, so each help
  // text starts after 2 + 26 + 2 = 30 characters.
  std::size_t width = 0;
  for (const OptionRow& row : OptionTable()) {
    std::string value = *row.valueName != '\0' ? std::string(" ") + row.valueName : "";
    synopsis += (synopsis.empty() ? "" : " | ") + (row.name + value);
    std::string name;
    for (const std::string& spelling : Spellings(row)) name += (name.empty() ? "" : ", ") + spelling;
    name += value;
    width = std::max(width, name.size());
    names.push_back(name);
  }
  std::string text = "Usage: parqueta [" + synopsis + "]\n" +
                     "Parqueta paints layered Thue-Morse grids in hundreds of small dots over a copy of the screen.\n\n";
  // The names were gathered in table order, so index i means the same row in both.
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i].resize(width + 2, ' ');
    text += "  " + names[i] + OptionTable()[i].help + "\n";
  }
  text +=
      "\nIn the saver, moving the mouse more than 16 pixels, a click or a key ends it;\n"
      "space also saves the picture in your pictures folder, under Parqueta.\n"
      "On Wayland it covers each output with a layer-shell surface, or with a fullscreen window\n"
      "where the compositor has no layer-shell (GNOME); the picture starts from black where the\n"
      "compositor offers no screen copy (wlr-screencopy), as on GNOME and KDE Plasma.\n"
      "\nExit status: 0 done, 1 a failure while running, 2 a bad command line, 3 no display\n"
      "could be opened, 4 the Wayland compositor offers neither layer-shell nor xdg-shell,\n"
      "5 (--idle) the session tells no idle time, 6 (--idle) another idle watcher already runs\n"
      "(a second parqueta --idle, or an XScreenSaver daemon).\n";
  return text;
}

}  // namespace parqueta::linux
