#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace parqueta {

// For every column (or every row) of the picture, the parity of each layer's
// cell index there, one bit per layer (layer 0 lowest): a point's parity in a
// layer is its column's bit XOR its row's bit, as the Thue-Morse pattern is
// the parity of the set bits of both cell coordinates together.
//
// The layers' offsets and cell sizes drift rarely, so the table is kept from
// tick to tick and a layer's bits are worked out again only when its offset,
// its cell size or the picture's extent changed.
class CellParity {
 public:
  static constexpr int kLayers = 8;

  // Brings the bits of every layer up to date for a picture this wide (or
  // high), cells of these sizes and grids at these offsets.
  void Update(int extent, const std::array<int, kLayers>& offsets, const std::array<int, kLayers>& cellSizes);

  std::uint8_t At(int position) const { return bits_[static_cast<std::size_t>(position)]; }

 private:
  void Recompute(int layer);

  int extent_ = 0;
  std::array<int, kLayers> offsets_{};
  std::array<int, kLayers> cellSizes_{};  // 0: not worked out yet
  std::vector<std::uint8_t> bits_;
};

// The parity of the set bits among the low 16.
constexpr unsigned Parity16(std::uint32_t v) {
  v ^= v >> 8;
  v ^= v >> 4;
  return (0x6996u >> (v & 0xFu)) & 1u;
}

}  // namespace parqueta
