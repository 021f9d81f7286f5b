/*
 * Decides whether a visual can be painted on and converts single pixels between the picture's
 * 0x00RRGGBB and the visual's own format. TrueColourLayout turns away empty, broken or overlapping
 * masks, and the conversions rely on that: Spread and Gather shift and divide by what they derive
 * from a mask. Direct tells when no conversion is needed.
 */
#include "X11PixelLayout.h"

#include <X11/X.h>

#include <bit>

namespace parqueta::x11 {

namespace {

// An 8-bit channel value spread over a mask's bits, rounding to the nearest.
std::uint32_t Spread(std::uint8_t value, std::uint32_t mask) {
  // For mask 0xF800 the shift is 11 and top is 31, so 128 gives (128 * 31 + 127) / 255 = 16,
  // placed as 0x8000.
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return ((value * top + 127) / 255) << shift;
}

// The way back from Spread, also rounding to the nearest. Narrow channels lose detail: 0x8000
// under 0xF800 is 16 of 31 and comes back as 132, not the 128 that went in.
std::uint8_t Gather(Pixel native, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return static_cast<std::uint8_t>((((native & mask) >> shift) * 255 + top / 2) / top);
}

bool Contiguous(std::uint32_t mask) {
  // Without this, an empty mask would count 32 trailing zeros, and shifting by 32 is undefined.
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  // Adding one to an unbroken run of ones clears them all: 0x1F & 0x20 is 0. A gap leaves a bit
  // standing: 5 & 6 is 4.
  return (shifted & (shifted + 1)) == 0;
}

}  // namespace

bool PixelLayout::Direct() const {
  return bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF;
}

Pixel PixelLayout::FromPicture(Pixel pixel) const {
  return Spread(RedOf(pixel), redMask) | Spread(GreenOf(pixel), greenMask) | Spread(BlueOf(pixel), blueMask);
}

Pixel PixelLayout::ToPicture(Pixel native) const {
  return MakePixel(Gather(native, redMask), Gather(native, greenMask), Gather(native, blueMask));
}

std::optional<PixelLayout> TrueColourLayout(int visualClass, int depth, int bitsPerPixel, unsigned long redMask,
                                            unsigned long greenMask, unsigned long blueMask, std::string& why) {
  if (visualClass != TrueColor && visualClass != DirectColor) {
    why = "the display's " + std::to_string(depth) + "-bit visual uses a colour palette";
    return std::nullopt;
  }
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    why = "the display keeps " + std::to_string(bitsPerPixel) + " bits a pixel";
    return std::nullopt;
  }
  const auto red = static_cast<std::uint32_t>(redMask);
  const auto green = static_cast<std::uint32_t>(greenMask);
  const auto blue = static_cast<std::uint32_t>(blueMask);
  // The last three comparisons catch masks with bits above the low 32, which the casts dropped
  // where unsigned long is wider.
  if (!Contiguous(red) || !Contiguous(green) || !Contiguous(blue) || (red & green) != 0 || (red & blue) != 0 ||
      (green & blue) != 0 || red != redMask || green != greenMask || blue != blueMask) {
    why = "the display's colour masks do not describe red, green and blue";
    return std::nullopt;
  }
  return PixelLayout{depth, bitsPerPixel, red, green, blue};
}

}  // namespace parqueta::x11
