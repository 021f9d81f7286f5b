/*
 * Turns the program's arguments into a CommandLine or an error text, and builds the help text.
 * ParseCommandLine passes slash switches on untouched; for the other options it checks the name,
 * then the argument count, and only then the value. Window ids from the option and from the
 * environment both go through ParseWindowId. The option table feeds the help text but not the
 * parser, so a new option has to be added to both, and to the usage line.
 */
#include "CommandLine.h"

#include <cctype>

namespace parqueta::x11 {

const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      {"/s", "", "run the saver full screen on every monitor"},
      {"/c", "", "show the About box (also with no argument at all)"},
      {"/p", "", "do nothing: previews are not drawn"},
      {"-root", "", "draw on the root window, or into the window named by XSCREENSAVER_WINDOW"},
      {"-window-id", "ID", "draw into the existing window ID (decimal or 0x-hexadecimal)"},
      {"-window", "", "draw in an ordinary resizable window"},
      {"--help", "", "print this help and exit"},
  };
  return table;
}

std::optional<std::uint64_t> ParseWindowId(const std::string& text) {
  std::string digits = text;
  int base = 10;
  // A bare "0x" is too short to count as a prefix, so it stays decimal and is refused at the 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  // The limit counts leading zeros too, but not the 0x prefix.
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    // The <cctype> functions are undefined for negative values, which a plain char can hold.
    const auto u = static_cast<unsigned char>(c);
    int digit;
    if (std::isdigit(u)) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(u)) {
      digit = std::tolower(u) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Tested before the multiplication, because unsigned arithmetic would wrap silently. For
    // "0x1F" the value goes 1, then 1 * 16 + 15 = 31.
    if (value > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (value == 0 || value > UINT32_MAX) return std::nullopt;  // X ids are 29-bit, never 0
  return value;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const char* xscreensaverWindow, std::string& error) {
  CommandLine line;
  // The saver's own switches start with "/" (or are absent); the first argument
  // alone decides, as on Windows.
  if (arguments.empty() || arguments.front().rfind("/", 0) == 0) {
    line.kind = RunKind::StartUp;
    line.startUpArguments = arguments;
    return line;
  }
  const std::string& option = arguments.front();
  // Counts the option itself, so arguments[expected] below is the first surplus one: for "-root x"
  // expected is 1 and the error names "x".
  const std::size_t expected = option == "-window-id" ? 2 : 1;
  if (option != "-root" && option != "-window-id" && option != "-window" && option != "--help" &&
      option != "-help") {
    error = "unknown option '" + option + "' (see --help)";
    return std::nullopt;
  }
  // The list is not empty here, so only -window-id, which expects 2, can fall short.
  if (arguments.size() < expected) {
    error = "-window-id needs a window id";
    return std::nullopt;
  }
  if (arguments.size() > expected) {
    error = "unexpected argument '" + arguments[expected] + "' after " + option;
    return std::nullopt;
  }
  if (option == "--help" || option == "-help") {
    line.kind = RunKind::Help;
  } else if (option == "-window") {
    line.kind = RunKind::Window;
  } else if (option == "-window-id") {
    const auto id = ParseWindowId(arguments[1]);
    if (!id) {
      error = "-window-id: '" + arguments[1] + "' is not a window id (decimal or 0x-hexadecimal)";
      return std::nullopt;
    }
    line.kind = RunKind::WindowId;
    line.windowId = *id;
  } else {
    line.kind = RunKind::Root;
    // An unset or empty variable leaves the kind at Root. A malformed one is an error, not a
    // silent fall back to the root window.
    if (xscreensaverWindow != nullptr && *xscreensaverWindow != '\0') {
      const auto id = ParseWindowId(xscreensaverWindow);
      if (!id) {
        error = std::string("XSCREENSAVER_WINDOW: '") + xscreensaverWindow + "' is not a window id";
        return std::nullopt;
      }
      line.kind = RunKind::WindowId;
      line.windowId = *id;
    }
  }
  return line;
}

std::string UsageText() {
  std::string text =
      "Usage: parqueta [/s | /c | /p | -root | -window-id ID | -window | --help]\n"
      "Parqueta paints layered Thue-Morse grids in hundreds of small dots over a copy of the screen.\n\n";
  for (const OptionRow& row : OptionTable()) {
    std::string name = row.name;
    if (*row.valueName != '\0') name += std::string(" ") + row.valueName;
    // Pads the name to a fixed column, but would also cut a longer one: "-window-id ID" has 13
    // characters and gets 3 spaces.
    name.resize(16, ' ');
    text += "  " + name + row.help + "\n";
  }
  text +=
      "\nIn the saver, moving the mouse more than 16 pixels, a click or a key ends it;\n"
      "space also saves the picture in your pictures folder, under Parqueta.\n";
  return text;
}

}  // namespace parqueta::x11
