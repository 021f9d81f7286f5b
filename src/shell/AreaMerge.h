#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Rect.h"

namespace parqueta {

// What sending areas of a picture costs a surface, in pixels: every pixel sent
// counts one, every request (a put, a damage rectangle, a blit) counts
// requestPixels more. No more than maxAreas requests go out for one tick.
struct PresentCost {
  std::int64_t requestPixels = 0;
  std::size_t maxAreas = 1;
};

// Turns one tick's changed areas into at most maxAreas rectangles that cover
// every changed pixel and cost little to send: pixels sent plus requestPixels a
// rectangle. A tick at full load changes a few hundred small discs scattered
// over the screen; sent one by one, each pays a request, sent as their bounding
// box, each pays the whole screen.
//
// The areas are laid along a Z-order curve through their centres, so areas next
// to each other in that order are mostly near each other on the screen; then the pair
// of neighbours whose union costs least is merged, again and again, while a merge
// saves something or while there are more than maxAreas. O(n log n), and no
// memory is allocated once the merger has seen a tick of that many areas.
class AreaMerger {
 public:
  // The merged areas, valid until the next call. Empty areas are left out.
  std::span<const Rect> Merge(std::span<const Rect> areas, const PresentCost& cost);

 private:
  struct Node {
    Rect area;
    std::uint32_t prev;
    std::uint32_t next;
    std::uint32_t version;
  };
  struct Candidate {
    std::int64_t extra;  // what the union costs beyond the two areas apart
    std::uint32_t left;
    std::uint32_t leftVersion;
    std::uint32_t rightVersion;
    bool operator>(const Candidate& other) const;
  };

  // Puts the pair of this area and the next on the heap's end, if there is a next.
  bool Offer(std::uint32_t left, std::int64_t requestPixels);

  std::vector<std::uint64_t> ordered_;
  std::vector<Node> nodes_;
  std::vector<Candidate> heap_;
  std::vector<Rect> merged_;
};

// What sending these areas costs, by the same measure.
std::int64_t SendingCost(std::span<const Rect> areas, std::int64_t requestPixels);

}  // namespace parqueta
