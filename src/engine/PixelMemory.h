#pragma once

#include <cstddef>
#include <memory>

#include "Colour.h"

namespace parqueta {

struct PixelMemoryFree {
  bool hugePages = false;  // allocated aligned to huge pages
  void operator()(Pixel* pixels) const;
};
using PixelMemory = std::unique_ptr<Pixel[], PixelMemoryFree>;

// Memory for count black pixels. A tick touches a few thousand short rows
// scattered over a screen-sized picture, each on a page of its own: on Linux a
// picture of a few megabytes is asked for in huge pages where the kernel allows
// it (transparent huge pages on madvise), so those rows cost a handful of
// page-table walks instead of thousands.
PixelMemory AllocatePixels(std::size_t count);

}  // namespace parqueta
