#include "AreaMerge.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace parqueta {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr int kCurveBits = 16;

// The bits of a 16-bit number spread to every other place.
std::uint64_t Spread(std::uint32_t v) {
  std::uint64_t x = v & 0xFFFFu;
  x = (x | (x << 8)) & 0x00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0Fu;
  x = (x | (x << 2)) & 0x33333333u;
  x = (x | (x << 1)) & 0x55555555u;
  return x;
}

// The position of (x, y) along the Z-order curve: a Hilbert curve keeps
// neighbours a little closer (2 to 3% less to send at full load) but costs
// twice the time to compute, more than that saves.
std::uint64_t ZOrderIndex(std::uint32_t x, std::uint32_t y) { return Spread(x) | Spread(y) << 1; }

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

bool AreaMerger::Offer(std::uint32_t left, std::int64_t requestPixels) {
  const Node& a = nodes_[left];
  if (a.next == kNone) return false;
  const Node& b = nodes_[a.next];
  const std::int64_t extra = Union(a.area, b.area).Area() - a.area.Area() - b.area.Area() - requestPixels;
  heap_.push_back({extra, left, a.version, b.version});
  return true;
}

std::span<const Rect> AreaMerger::Merge(std::span<const Rect> areas, const PresentCost& cost) {
  // Each area's place on the curve in the high half, its index in the low half:
  // one plain sort of integers orders them, ties by index.
  ordered_.clear();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Rect& area = areas[i];
    if (area.Empty()) continue;
    const std::uint64_t place =
        ZOrderIndex(CurveCoordinate(area.left, area.right), CurveCoordinate(area.top, area.bottom));
    ordered_.push_back(place << 32 | i);
  }
  std::sort(ordered_.begin(), ordered_.end());

  const auto count = static_cast<std::uint32_t>(ordered_.size());
  nodes_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    nodes_[i] = {areas[ordered_[i] & 0xFFFFFFFFu], i == 0 ? kNone : i - 1, i + 1 == count ? kNone : i + 1, 0};
  }
  heap_.clear();
  for (std::uint32_t i = 0; i + 1 < count; ++i) Offer(i, cost.requestPixels);
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>{});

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
    for (const std::uint32_t changed : {best.left, a.prev}) {
      if (changed != kNone && Offer(changed, cost.requestPixels)) {
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
      }
    }
  }

  merged_.clear();
  // A merge keeps the left area of the pair, so the first stays the first.
  if (count > 0) {
    for (std::uint32_t i = 0; i != kNone; i = nodes_[i].next) merged_.push_back(nodes_[i].area);
  }
  return merged_;
}

}  // namespace parqueta
