#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell/AreaMerge.h"

namespace parqueta {
namespace {

using Areas = std::vector<Rect>;

// Every pixel of every area lies in some merged area.
::testing::AssertionResult Covers(const Areas& merged, const Areas& areas) {
  for (const Rect& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        bool inside = false;
        for (const Rect& m : merged) inside |= x >= m.left && x < m.right && y >= m.top && y < m.bottom;
        if (!inside) return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is not sent";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

Areas MergeOf(const Areas& areas, PresentCost cost) {
  AreaMerger merger;
  const auto merged = merger.Merge(areas, cost);
  return {merged.begin(), merged.end()};
}

TEST(AreaMerge, SmallCases) {
  const Rect disc{10, 10, 17, 17};
  const Rect farDisc{300, 200, 307, 207};
  struct Case {
    const char* name;
    Areas areas;
    PresentCost cost;
    Areas expected;
  };
  const Case cases[] = {
      {"nothing", {}, {100, 4}, {}},
      {"empty areas are left out", {{5, 5, 5, 9}, {3, 3, 8, 3}}, {100, 4}, {}},
      {"one", {disc}, {100, 4}, {disc}},
      {"the same area twice", {disc, disc}, {0, 4}, {disc}},
      {"one inside another", {disc, {12, 12, 14, 14}}, {0, 4}, {disc}},
      {"touching, a request dearer than nothing", {disc, {17, 10, 24, 17}}, {1, 4}, {{10, 10, 24, 17}}},
      {"touching, requests free", {disc, {17, 10, 24, 17}}, {0, 4}, {disc, {17, 10, 24, 17}}},
      {"far apart, requests cheap", {disc, farDisc}, {49, 4}, {disc, farDisc}},
      {"far apart, requests dearer than the gap", {disc, farDisc}, {100000, 4}, {Union(disc, farDisc)}},
      {"far apart, one request allowed", {disc, farDisc}, {0, 1}, {Union(disc, farDisc)}},
      {"no bound means one", {disc, farDisc}, {0, 0}, {Union(disc, farDisc)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeOf(c.areas, c.cost), c.expected) << c.name;
  }
}

TEST(AreaMerge, MoreAreasThanAllowedComeToTheBoundAndCoverAll) {
  Areas row;
  for (int i = 0; i < 40; ++i) row.push_back({i * 50, (i % 3) * 20, i * 50 + 7, (i % 3) * 20 + 7});
  for (const std::size_t bound : {1u, 2u, 5u, 39u, 40u}) {
    const Areas merged = MergeOf(row, {0, bound});
    EXPECT_EQ(merged.size(), bound);
    EXPECT_TRUE(Covers(merged, row)) << bound;
  }
  // Each pair left as it is would cost more than its union: pairs of touching
  // discs go as one each, and no more merges than that.
  Areas pairs;
  for (int i = 0; i < 10; ++i) pairs.insert(pairs.end(), {{i * 100, 0, i * 100 + 7, 7}, {i * 100 + 7, 0, i * 100 + 14, 7}});
  EXPECT_EQ(MergeOf(pairs, {20, 64}).size(), 10u);
}

// Random ticks on a small picture, checked pixel by pixel: everything is sent,
// the bound holds, and within the bound the merge never costs more than sending
// the areas as they are.
TEST(AreaMerge, RandomAreasAreAllCoveredWithinTheBoundAtNoGreaterCost) {
  std::mt19937 random(20);
  AreaMerger merger;  // one merger for all, as a window keeps one
  for (int round = 0; round < 2000; ++round) {
    const int count = std::uniform_int_distribution<int>(0, 60)(random);
    std::uniform_int_distribution<int> place(-3, 40);
    std::uniform_int_distribution<int> size(0, 9);
    Areas areas;
    for (int i = 0; i < count; ++i) {
      const int x = place(random);
      const int y = place(random);
      areas.push_back({x, y, x + size(random), y + size(random)});
    }
    const PresentCost cost{std::uniform_int_distribution<int>(0, 400)(random),
                           static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 70)(random))};
    const auto span = merger.Merge(areas, cost);
    const Areas merged(span.begin(), span.end());
    ASSERT_TRUE(Covers(merged, areas)) << "round " << round;
    ASSERT_LE(merged.size(), cost.maxAreas);
    std::size_t nonEmpty = 0;
    for (const Rect& area : areas) nonEmpty += area.Empty() ? 0 : 1;
    ASSERT_LE(merged.size(), nonEmpty);
    for (const Rect& m : merged) ASSERT_FALSE(m.Empty());
    if (nonEmpty <= cost.maxAreas) {
      Areas nonEmptyAreas;
      for (const Rect& area : areas)
        if (!area.Empty()) nonEmptyAreas.push_back(area);
      ASSERT_LE(SendingCost(merged, cost.requestPixels), SendingCost(nonEmptyAreas, cost.requestPixels))
          << "round " << round;
    }
  }
}

// A full-load tick's few hundred discs on a full-screen picture: scattered
// discs are worth sending in bands, not one by one nor as the whole screen.
TEST(AreaMerge, ScatteredDiscsCostLessThanEitherExtreme) {
  std::mt19937 random(7);
  Areas discs;
  for (int i = 0; i < 400; ++i) {
    const int x = std::uniform_int_distribution<int>(0, 1912)(random);
    const int y = std::uniform_int_distribution<int>(0, 1072)(random);
    discs.push_back({x, y, x + 7, y + 7});
  }
  const PresentCost cost{4000, 64};
  const Areas merged = MergeOf(discs, cost);
  EXPECT_TRUE(Covers(merged, discs));
  EXPECT_LE(merged.size(), 64u);
  const std::int64_t mergedCost = SendingCost(merged, cost.requestPixels);
  EXPECT_LT(mergedCost, SendingCost(discs, cost.requestPixels));
  const Rect screen{0, 0, 1920, 1080};
  EXPECT_LT(mergedCost, SendingCost({&screen, 1}, cost.requestPixels));
}

}  // namespace
}  // namespace parqueta
