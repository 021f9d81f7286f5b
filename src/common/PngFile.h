#pragma once

#include <cstdint>
#include <vector>

#include "PixelView.h"
#include "Result.h"

namespace parqueta {

// The pixels as an 8-bit RGB, non-interlaced PNG. With the same libpng and zlib,
// the same pixels give the same bytes: no time stamp is written. libpng's
// complaints come back as the error.
Result<std::vector<std::uint8_t>> EncodePng(const PixelView& pixels);

}  // namespace parqueta
