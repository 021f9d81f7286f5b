/*
 * Pairs old monitors with new ones, in the old order, and sorts the pairs and leftovers into
 * moved, removed and added.
 */
#include "OutputLayout.h"

namespace parqueta {

namespace {

// The first monitor of the new layout, not yet taken, that is the same one.
std::size_t FindSame(const Output& output, std::span<const Output> now, const std::vector<bool>& taken) {
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (taken[i]) continue;
    // A lone nameless monitor 800 wide before and 1024 now is no match: one removed, one added.
    if (output.name.empty() ? now[i].name.empty() && now[i].area == output.area : now[i].name == output.name) {
      return i;
    }
  }
  return now.size();
}

}  // namespace

LayoutChange CompareLayouts(std::span<const Output> before, std::span<const Output> now) {
  LayoutChange change;
  std::vector<bool> taken(now.size(), false);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::size_t same = FindSame(before[i], now, taken);
    if (same == now.size()) {
      change.removed.push_back(i);
      continue;
    }
    // With two old monitors named A and one new, the first takes it and index 1 is removed.
    taken[same] = true;
    if (!(now[same].area == before[i].area)) change.moved.push_back({i, now[same].area});
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (!taken[i]) change.added.push_back(now[i]);
  }
  return change;
}

}  // namespace parqueta
