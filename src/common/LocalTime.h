#pragma once

#include <cstdint>

namespace parqueta {

// A moment of the local clock, as the platform reports it.
struct LocalTime {
  int year = 0;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Milliseconds since local midnight: what each saver window seeds the generator with.
inline std::uint64_t MillisecondsOfDay(const LocalTime& t) {
  return ((static_cast<std::uint64_t>(t.hour) * 60 + static_cast<std::uint64_t>(t.minute)) * 60 +
          static_cast<std::uint64_t>(t.second)) * 1000 + static_cast<std::uint64_t>(t.millisecond);
}

}  // namespace parqueta
