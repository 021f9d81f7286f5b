/*
 * Update compares each layer's offset and cell size with the last ones used and hands changed
 * layers to Recompute, which refills that layer's bit at every position and leaves the other bits
 * alone.
 */
#include "CellParity.h"

#include <algorithm>
#include <cstdlib>

#include "ExactDivisor.h"

namespace parqueta {

void CellParity::Update(int extent, const std::array<int, kLayers>& offsets,
                        const std::array<int, kLayers>& cellSizes) {
  if (extent != extent_) {
    extent_ = extent;
    bits_.assign(static_cast<std::size_t>(std::max(extent, 0)), 0);
    // A zeroed size differs from any positive one, so the loop below refills the cleared table for
    // those layers.
    cellSizes_.fill(0);
  }
  for (int layer = 0; layer < kLayers; ++layer) {
    const auto i = static_cast<std::size_t>(layer);
    if (offsets[i] == offsets_[i] && cellSizes[i] == cellSizes_[i]) continue;
    offsets_[i] = offsets[i];
    cellSizes_[i] = cellSizes[i];
    Recompute(layer);
  }
}

void CellParity::Recompute(int layer) {
  const auto i = static_cast<std::size_t>(layer);
  const int offset = offsets_[i];
  const auto mask = static_cast<std::uint8_t>(1u << layer);
  // A cell size of 0 or less belongs to a layer never set up; it is never read.
  if (cellSizes_[i] <= 0) {
    for (std::uint8_t& bits : bits_) bits = static_cast<std::uint8_t>(bits & ~mask);
    return;
  }
  const long long farthest = std::max(std::llabs(0LL - offset), std::llabs(static_cast<long long>(extent_) - 1 - offset));
  const ExactDivisor cellSize(cellSizes_[i], farthest);
  for (int position = 0; position < extent_; ++position) {
    // Division truncates toward zero, so with offset 8 and size 8 the positions 1 to 15 all share
    // index 0.
    const auto odd = static_cast<std::uint8_t>(Parity16(static_cast<std::uint32_t>(cellSize.Divide(position - offset))));
    std::uint8_t& bits = bits_[static_cast<std::size_t>(position)];
    bits = static_cast<std::uint8_t>((bits & ~mask) | (odd << layer));
  }
}

}  // namespace parqueta
