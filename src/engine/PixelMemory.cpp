#include "PixelMemory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace parqueta {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void PixelMemoryFree::operator()(Pixel* pixels) const {
  if (hugePages) {
    ::operator delete[](pixels, std::align_val_t{kHugePage});
  } else {
    delete[] pixels;
  }
}

PixelMemory AllocatePixels(std::size_t count) {
#if defined(__linux__)
  if (count * sizeof(Pixel) >= kHugePage) {
    // Whole huge pages, advised before the first touch so they are huge from
    // the start; where the kernel says no, they are ordinary pages.
    const std::size_t bytes = (count * sizeof(Pixel) + kHugePage - 1) / kHugePage * kHugePage;
    auto* pixels = static_cast<Pixel*>(::operator new[](bytes, std::align_val_t{kHugePage}));
    static_cast<void>(madvise(pixels, bytes, MADV_HUGEPAGE));
    for (std::size_t i = 0; i < count; ++i) pixels[i] = 0;
    return PixelMemory(pixels, PixelMemoryFree{true});
  }
#endif
  return PixelMemory(new Pixel[count]());
}

}  // namespace parqueta
