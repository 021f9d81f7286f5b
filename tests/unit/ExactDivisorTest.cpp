#include <gtest/gtest.h>

#include "engine/ExactDivisor.h"

namespace parqueta {
namespace {

TEST(ExactDivisor, TruncatesTowardZeroLikeDivision) {
  // Every divisor a cell can have on a 16384-pixel picture, over the numerators
  // a plot can produce there (offsets up to 65528).
  for (int divisor = 1; divisor <= 8200; divisor += (divisor < 64 ? 1 : 7)) {
    const ExactDivisor exact(divisor, 65536 + 16384);
    for (int n = -65536 - 16384; n <= 65536 + 16384; n += 13) {
      ASSERT_EQ(exact.Divide(n), n / divisor) << n << " / " << divisor;
    }
    for (int n : {-1, 0, 1, divisor - 1, divisor, -divisor, -divisor + 1, 81920, -81920}) {
      ASSERT_EQ(exact.Divide(n), n / divisor) << n << " / " << divisor;
    }
  }
}

TEST(ExactDivisor, FallsBackWhenTheNumeratorsAreTooLarge) {
  const ExactDivisor huge(3, INT32_MAX);
  for (int n : {INT32_MIN + 1, INT32_MAX, -7, 7, 2000000001}) EXPECT_EQ(huge.Divide(n), n / 3) << n;
  const ExactDivisor wide(1 << 30, INT32_MAX);
  EXPECT_EQ(wide.Divide(INT32_MAX), 1);
  EXPECT_EQ(wide.Divide(-(1 << 30)), -1);
}

}  // namespace
}  // namespace parqueta
