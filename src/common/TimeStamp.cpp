/*
 * Builds a digits-only time text by joining zero-padded fields; padding never cuts, so a value
 * wider than its field stays whole.
 */
#include "TimeStamp.h"

namespace parqueta {

namespace {
std::string Padded(int value, std::size_t width) {
  const std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}
}  // namespace

std::string TimeStampText(const LocalTime& t) {
  return std::to_string(t.year) + Padded(t.month, 2) + Padded(t.day, 2) + Padded(t.hour, 2) +
         Padded(t.minute, 2) + Padded(t.second, 2) + Padded(t.millisecond, 3);
}

}  // namespace parqueta
