#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace parqueta::linux {

// The idle time after which the watcher starts the saver, as typed after
// --idle: whole seconds ("300"), or a number with a unit ("90s", "5m", "1h").
// From one second to one day; the error says what was wrong with text.
std::optional<std::chrono::seconds> ParseIdleDuration(const std::string& text, std::string& error);

}  // namespace parqueta::linux
