#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Image.h"
#include "PixelView.h"
#include "Result.h"

namespace parqueta {

// The pixels as a 24-bit uncompressed bottom-up Windows bitmap with a 40-byte
// BITMAPINFOHEADER, resolution 96 DPI. Fails only for a view that is empty or
// beyond kMaxImageDimension.
Result<std::vector<std::uint8_t>> EncodeBmp(const PixelView& pixels);

// Reads an uncompressed (BI_RGB) 24- or 32-bit Windows bitmap, bottom-up or
// top-down, with a 40-, 52-, 56-, 108- or 124-byte info header; the fourth byte
// of a 32-bit pixel is ignored. Anything else fails with a message saying what is
// wrong with the file. Safe on any input.
Result<Image> DecodeBmp(std::span<const std::uint8_t> file);

}  // namespace parqueta
