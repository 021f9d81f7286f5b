/*
 * Turns the typed text into seconds in one pass: leading digits, then a unit taken from whatever
 * follows them, then the range check. A refusal fills error and returns nothing; on success error
 * is left untouched.
 */
#include "IdleDuration.h"

#include <cstdint>

namespace parqueta::linux {

namespace {

// A day is longer than any desktop's idle setting; past it, a typo is likelier.
constexpr std::int64_t kLongestSeconds = 24 * 60 * 60;

}  // namespace

std::optional<std::chrono::seconds> ParseIdleDuration(const std::string& text, std::string& error) {
  const auto bad = [&](const std::string& why) {
    error = "--idle: '" + text + "' " + why;
    return std::nullopt;
  };
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return bad("is not a duration (seconds, or a number with s, m or h: 300, 90s, 5m)");
  std::int64_t unit = 1;
  // The whole rest counts as the unit, so "1h30m" is refused for its unit "h30m".
  const std::string suffix = text.substr(digits);
  if (suffix == "m") {
    unit = 60;
  } else if (suffix == "h") {
    unit = 60 * 60;
  } else if (!suffix.empty() && suffix != "s") {
    return bad("has an unknown unit '" + suffix + "' (s, m or h)");
  }
  std::int64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so a long number stops before it can overflow. "24h" gives 86400
    // and passes; "25h" gives 90000 and is refused.
    if (value * unit > kLongestSeconds) return bad("is longer than a day");
  }
  if (value == 0) return bad("is no time at all (at least 1 second)");
  return std::chrono::seconds(value * unit);
}

}  // namespace parqueta::linux
