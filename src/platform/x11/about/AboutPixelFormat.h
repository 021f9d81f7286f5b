#pragma once

#include <bit>
#include <cstdint>

namespace parqueta::x11 {

// Where one colour channel sits in a TrueColor visual's pixel, from the
// visual's mask for it (for instance 0xF800 for red in 16-bit 5-6-5).
struct ChannelPlace {
  int shift = 0;
  int bits = 0;

  static ChannelPlace FromMask(unsigned long mask) {
    if (mask == 0) return {};
    return {std::countr_zero(mask), std::popcount(mask)};
  }

  // An 8-bit channel value scaled to the channel's width and moved into place.
  unsigned long Place(std::uint8_t value) const {
    unsigned long scaled = value;
    if (bits < 8) {
      scaled >>= 8 - bits;
    } else if (bits > 8 && bits <= 16) {
      // Repeat the top bits so that 0xFF fills the whole channel (X colours
      // have at most 16 bits a channel).
      scaled = (scaled << (bits - 8)) | (scaled >> (16 - bits));
    }
    return scaled << shift;
  }
};

// Packs 8-bit red, green and blue into a pixel of a visual with these masks.
struct PixelFormat {
  ChannelPlace red;
  ChannelPlace green;
  ChannelPlace blue;

  PixelFormat(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
      : red(ChannelPlace::FromMask(redMask)),
        green(ChannelPlace::FromMask(greenMask)),
        blue(ChannelPlace::FromMask(blueMask)) {}

  unsigned long Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return red.Place(r) | green.Place(g) | blue.Place(b);
  }
};

}  // namespace parqueta::x11
