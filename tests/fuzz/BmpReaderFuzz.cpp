// libFuzzer target: DecodeBmp must survive any bytes, and whatever it accepts must
// be a sound image that the writer can store and the reader read back unchanged.

#include <cstddef>
#include <cstdint>

#include "common/BmpFile.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parqueta;
  const auto decoded = DecodeBmp({data, size});
  if (!decoded.Succeeded()) {
    Check(!decoded.Error().empty());
    return 0;
  }
  const Image& image = decoded.Value();
  Check(image.width >= 1 && image.width <= kMaxImageDimension);
  Check(image.height >= 1 && image.height <= kMaxImageDimension);
  Check(image.pixels.size() ==
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (const Pixel pixel : image.pixels) Check(pixel <= 0xFFFFFFu);

  const auto encoded = EncodeBmp(ViewOf(image));
  Check(encoded.Succeeded());
  const auto again = DecodeBmp(encoded.Value());
  Check(again.Succeeded() && again.Value().pixels == image.pixels);
  return 0;
}
