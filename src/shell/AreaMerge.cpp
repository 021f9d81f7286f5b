#include "AreaMerge.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace parqueta {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr int kCurveBits = 16;

// The position of (x, y) along the Hilbert curve through a 2^16 by 2^16 grid.
std::uint64_t HilbertIndex(std::uint32_t x, std::uint32_t y) {
  std::uint64_t index = 0;
  for (std::uint32_t s = 1u << (kCurveBits - 1); s > 0; s >>= 1) {
    const std::uint32_t rx = (x & s) != 0 ? 1 : 0;
    const std::uint32_t ry = (y & s) != 0 ? 1 : 0;
    index += static_cast<std::uint64_t>(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = s - 1 - (x & (s - 1));
        y = s - 1 - (y & (s - 1));
      }
      std::swap(x, y);
    }
    x &= s - 1;
    y &= s - 1;
  }
  return index;
}

std::uint32_t CurveCoordinate(int a, int b) {
  const long long centre = (static_cast<long long>(a) + b) / 2;
  return static_cast<std::uint32_t>(std::clamp<long long>(centre, 0, (1 << kCurveBits) - 1));
}

}  // namespace

std::int64_t SendingCost(std::span<const Rect> areas, std::int64_t requestPixels) {
  std::int64_t cost = 0;
  for (const Rect& area : areas) cost += area.Area() + requestPixels;
  return cost;
}

bool AreaMerger::Candidate::operator>(const Candidate& other) const {
  // Ties go to the earlier pair, so the result does not hang on the heap's order.
  if (extra != other.extra) return extra > other.extra;
  return left > other.left;
}

void AreaMerger::Offer(std::uint32_t left, std::int64_t requestPixels) {
  const Node& a = nodes_[left];
  if (a.next == kNone) return;
  const Node& b = nodes_[a.next];
  const std::int64_t extra = Union(a.area, b.area).Area() - a.area.Area() - b.area.Area() - requestPixels;
  heap_.push_back({extra, left, a.version, b.version});
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
}

std::span<const Rect> AreaMerger::Merge(std::span<const Rect> areas, const PresentCost& cost) {
  ordered_.clear();
  for (const Rect& area : areas) {
    if (area.Empty()) continue;
    ordered_.emplace_back(HilbertIndex(CurveCoordinate(area.left, area.right), CurveCoordinate(area.top, area.bottom)),
                          area);
  }
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  const auto count = static_cast<std::uint32_t>(ordered_.size());
  nodes_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    nodes_[i] = {ordered_[i].second, i == 0 ? kNone : i - 1, i + 1 == count ? kNone : i + 1, 0};
  }
  heap_.clear();
  for (std::uint32_t i = 0; i + 1 < count; ++i) Offer(i, cost.requestPixels);

  const std::size_t limit = std::max<std::size_t>(cost.maxAreas, 1);
  std::size_t left = count;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
    const Candidate best = heap_.back();
    heap_.pop_back();
    Node& a = nodes_[best.left];
    // A pair one of whose areas has grown or gone since it was offered is stale.
    if (a.version != best.leftVersion || a.next == kNone || nodes_[a.next].version != best.rightVersion) continue;
    if (best.extra >= 0 && left <= limit) break;
    Node& b = nodes_[a.next];
    a.area = Union(a.area, b.area);
    ++a.version;
    b.version = kNone;  // gone: no pair offered with it on either side matches any more
    a.next = b.next;
    if (b.next != kNone) nodes_[b.next].prev = best.left;
    --left;
    Offer(best.left, cost.requestPixels);
    if (a.prev != kNone) Offer(a.prev, cost.requestPixels);
  }

  merged_.clear();
  // A merge keeps the left area of the pair, so the first stays the first.
  if (count > 0) {
    for (std::uint32_t i = 0; i != kNone; i = nodes_[i].next) merged_.push_back(nodes_[i].area);
  }
  return merged_;
}

}  // namespace parqueta
