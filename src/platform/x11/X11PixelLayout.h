#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Colour.h"

namespace parqueta::x11 {

// How a visual keeps a pixel in an image: its size and where each channel's bits
// lie. The picture is always 0x00RRGGBB; a layout that is exactly that is shown
// as it is, any other true-colour one is converted on the way to the screen.
struct PixelLayout {
  int depth = 24;
  int bitsPerPixel = 32;
  std::uint32_t redMask = 0xFF0000;
  std::uint32_t greenMask = 0xFF00;
  std::uint32_t blueMask = 0xFF;

  // The picture's pixels can be handed to the server as they are.
  bool Direct() const;
  Pixel FromPicture(Pixel pixel) const;
  Pixel ToPicture(Pixel native) const;
};

// The layout of a true-colour visual, or the reason it cannot be painted on
// (a palette visual, a pixel size other than 16, 24 or 32 bits, masks that do
// not describe three separate channels).
std::optional<PixelLayout> TrueColourLayout(int visualClass, int depth, int bitsPerPixel, unsigned long redMask,
                                            unsigned long greenMask, unsigned long blueMask, std::string& why);

}  // namespace parqueta::x11
