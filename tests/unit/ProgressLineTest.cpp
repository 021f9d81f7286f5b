#include <gtest/gtest.h>

#include "render/ProgressLine.h"

namespace parqueta {
namespace {

TEST(ProgressLineTest, CountRateAndTimeLeft) {
  const struct {
    const char* unit;
    std::int64_t done;
    std::int64_t total;
    double seconds;
    const char* expected;
  } cases[] = {
      {"frames", 0, 500, 3.0, "frames 0 / 500"},  // no rate yet to tell the time by
      {"ticks", 5, 500, 0.0, "ticks 5 / 500"},
      // 380 left at 24 a second is 15.8 s: rounded up, never "0:00" too early.
      {"frames", 120, 500, 5.0, "frames 120 / 500, 24.0 a second, 0:16 left"},
      {"frames", 499, 500, 499.0, "frames 499 / 500, 1.0 a second, 0:02 left"},
      {"frames", 1, 100000, 1.0, "frames 1 / 100000, 1.0 a second, 27:46:40 left"},
      {"ticks", 10, 10, 4.0, "ticks 10 / 10, 2.5 a second"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressText(c.unit, c.done, c.total, c.seconds), c.expected);
  }
}

}  // namespace
}  // namespace parqueta
