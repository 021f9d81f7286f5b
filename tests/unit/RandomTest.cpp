#include <gtest/gtest.h>

#include <vector>

#include "engine/Random.h"

namespace parqueta {
namespace {

TEST(Random, KnownAnswers) {
  Randomize(42);
  const std::vector<std::uint32_t> raw = {ProcessRandom().Next(), ProcessRandom().Next(),
                                          ProcessRandom().Next(), ProcessRandom().Next()};
  EXPECT_EQ(raw, (std::vector<std::uint32_t>{0xc2f57bd6, 0x6b07c4a9, 0x72b7b29b, 0x44215383}));

  struct Case {
    std::uint64_t seed;
    int bound;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {42, 1000, {926, 209, 435, 755, 957, 946}},
      {86399999, 2048, {1269, 1240, 1539, 1541, 1773, 1608}},
  };
  for (const Case& c : cases) {
    Randomize(c.seed);
    std::vector<int> drawn;
    for (std::size_t i = 0; i < c.expected.size(); ++i) drawn.push_back(Random(c.bound));
    EXPECT_EQ(drawn, c.expected) << "seed " << c.seed;
  }
}

TEST(Random, NonPositiveBoundDrawsNothing) {
  Pcg32 a, b;
  a.Seed(7);
  b.Seed(7);
  EXPECT_EQ(a.Below(0), 0);
  EXPECT_EQ(a.Below(-5), 0);
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(Random, StaysInRangeAndCoversIt) {
  Pcg32 generator;
  generator.Seed(1);
  for (int bound : {1, 2, 3, 26, 2000, 65528}) {
    std::vector<int> seen(static_cast<std::size_t>(bound), 0);
    for (int i = 0; i < bound * 40; ++i) {
      const int r = generator.Below(bound);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, bound);
      ++seen[static_cast<std::size_t>(r)];
    }
    if (bound <= 2000) {
      for (int count : seen) EXPECT_GT(count, 0) << "bound " << bound;
    }
  }
}

TEST(Random, RejectsTheBiasedLowDraws) {
  // For n = 2^30 + 1 the threshold is 2^30 - 3: about a quarter of all raw draws
  // are rejected, so the results must match the rejection rule draw for draw.
  const int n = (1 << 30) + 1;
  Pcg32 generator, raw;
  generator.Seed(3);
  raw.Seed(3);
  const std::uint32_t threshold = (0u - static_cast<std::uint32_t>(n)) % static_cast<std::uint32_t>(n);
  for (int i = 0; i < 100; ++i) {
    std::uint32_t r;
    do r = raw.Next();
    while (r < threshold);
    ASSERT_EQ(generator.Below(n), static_cast<int>(r % static_cast<std::uint32_t>(n)));
  }
}

// A bound drawn from many times gives the very draws Below gives, from the
// same states, for bounds where the reciprocal is exact only just (powers of
// two, 1, the largest) and for the picture sizes it serves.
TEST(Random, BoundedDrawMatchesBelow) {
  const int bounds[] = {1, 2, 3, 7, 1080, 1920, 4096, 65535, 1 << 30, (1 << 30) + 1, 2147483647};
  for (const int n : bounds) {
    Pcg32 a, b;
    a.Seed(99);
    b.Seed(99);
    const BoundedDraw draw(n);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(draw.From(a), b.Below(n)) << "bound " << n << ", draw " << i;
    const std::uint32_t edges[] = {0u, 1u, static_cast<std::uint32_t>(n) - 1u, static_cast<std::uint32_t>(n),
                                   0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (const std::uint32_t r : edges) EXPECT_EQ(draw.Remainder(r), r % static_cast<std::uint32_t>(n)) << r;
  }
  Pcg32 generator;
  generator.Seed(1);
  EXPECT_EQ(BoundedDraw(0).From(generator), 0);
  EXPECT_EQ(BoundedDraw(-5).From(generator), 0);
}

}  // namespace
}  // namespace parqueta
