// The idle time as typed after --idle.
#include <gtest/gtest.h>

#include "platform/linux/idle/IdleDuration.h"

namespace parqueta::linux {
namespace {

TEST(LinuxIdleDuration, ReadsSecondsAndUnits) {
  // A bare number counts as seconds and leading zeros are allowed. 86400, 24h and 1440m all come
  // to one day exactly (1440 * 60 = 86400), so the upper limit itself is accepted, while 86401 is
  // refused in the next test.
  const std::pair<const char*, long> good[] = {
      {"300", 300}, {"90s", 90}, {"5m", 300}, {"1h", 3600}, {"1", 1}, {"007", 7}, {"86400", 86400}, {"24h", 86400},
      {"1440m", 86400},
  };
  for (const auto& [text, seconds] : good) {
    std::string error;
    const auto parsed = ParseIdleDuration(text, error);
    ASSERT_TRUE(parsed.has_value()) << text << ": " << error;
    EXPECT_EQ(parsed->count(), seconds) << text;
  }
}

TEST(LinuxIdleDuration, NamesWhatIsWrong) {
  // The unit is everything after the leading digits, so "1.5m" is reported as unit '.5m' and "5 m"
  // as ' m'. The 23-digit number must be called too long, not wrap round to some accepted value.
  const std::pair<const char*, const char*> bad[] = {
      {"", "not a duration"},          {"m", "not a duration"},        {"-5", "not a duration"},
      {" 5", "not a duration"},        {"5x", "unknown unit 'x'"},     {"5 m", "unknown unit ' m'"},
      {"5ms", "unknown unit 'ms'"},    {"1.5m", "unknown unit '.5m'"}, {"0", "no time at all"},
      {"0m", "no time at all"},        {"86401", "longer than a day"}, {"25h", "longer than a day"},
      {"99999999999999999999999", "longer than a day"},
  };
  for (const auto& [text, why] : bad) {
    std::string error;
    EXPECT_FALSE(ParseIdleDuration(text, error).has_value()) << text;
    EXPECT_NE(error.find(std::string("'") + text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace parqueta::linux
