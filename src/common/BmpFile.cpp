/*
 * Turns pixels into the bytes of a Windows bitmap and back, wholly in memory. The encoder checks
 * the size, allocates the file in one piece, then fills in both headers and the rows. The decoder
 * goes the other way and checks before it reads: its tests of size and offset make the reads after
 * them valid, so their order matters. Both directions share the little-endian convention and the
 * row length rule, and report failure through Result.
 */
#include "BmpFile.h"

#include <cstddef>
#include <string>

namespace parqueta {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
// 96 DPI, what Windows assumes for a screen.
constexpr std::uint32_t kPixelsPerMetre = 3780;

// Rounds a row up to whole 4-byte words, as the format demands: 3 pixels of 24 bits are 72 bits,
// (72 + 31) / 32 gives 3 words, so 12 bytes, of which the last 3 are padding.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

void PutU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the low byte first by shifting, so the result does not depend on the host's byte order:
// 54 becomes 54, 0, 0, 0.
void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Callers check that the bytes exist.
std::uint16_t GetU16(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint16_t>(file[at] | (file[at + 1] << 8));
}

std::uint32_t GetU32(std::span<const std::uint8_t> file, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{file[at + i]} << (8 * i);
  return value;
}

// Takes the same bits as two's complement, so a stored 0xFFFFFFFE comes out as -2; DecodeBmp
// relies on this to see negative heights.
std::int32_t GetI32(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::int32_t>(GetU32(file, at));
}

bool IsReadableHeaderSize(std::uint32_t size) {
  // BITMAPINFOHEADER, its V2 and V3 extensions, BITMAPV4HEADER, BITMAPV5HEADER:
  // all begin with the same 40 bytes. The OS/2 headers (12, 64) lay them out differently.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::string CompressionName(std::uint32_t compression) {
  switch (compression) {
    case 1: return "BI_RLE8";
    case 2: return "BI_RLE4";
    case 3: return "BI_BITFIELDS";
    case 4: return "BI_JPEG";
    case 5: return "BI_PNG";
    case 6: return "BI_ALPHABITFIELDS";
    default: return std::to_string(compression);
  }
}

Result<Image> Fail(std::string message) { return Result<Image>::Fail(std::move(message)); }

}  // namespace

Result<std::vector<std::uint8_t>> EncodeBmp(const PixelView& pixels) {
  if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxImageDimension ||
      pixels.height > kMaxImageDimension) {
    return Result<std::vector<std::uint8_t>>::Fail(
        "cannot write a " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
        " bitmap: each side must be 1 to " + std::to_string(kMaxImageDimension));
  }
  // With both sides in range, the largest file is 49152 * 16384 + 54 = 805306422 bytes, so the
  // 32-bit size fields below cannot overflow.
  const auto width = static_cast<std::size_t>(pixels.width);
  const auto height = static_cast<std::size_t>(pixels.height);
  const auto rowBytes = static_cast<std::size_t>(RowBytes(width, 24));
  const std::size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  const std::size_t pixelBytes = rowBytes * height;
  // Zero-filled, so the row padding and the reserved fields need no writing.
  std::vector<std::uint8_t> file(pixelOffset + pixelBytes);

  std::uint8_t* header = file.data();
  header[0] = 'B';
  header[1] = 'M';
  PutU32(header + 2, static_cast<std::uint32_t>(file.size()));
  PutU32(header + 10, static_cast<std::uint32_t>(pixelOffset));
  std::uint8_t* info = header + kFileHeaderSize;
  PutU32(info + 0, static_cast<std::uint32_t>(kInfoHeaderSize));
  PutU32(info + 4, static_cast<std::uint32_t>(width));
  PutU32(info + 8, static_cast<std::uint32_t>(height));  // positive: bottom-up
  PutU16(info + 12, 1);
  PutU16(info + 14, 24);
  PutU32(info + 16, kBiRgb);
  PutU32(info + 20, static_cast<std::uint32_t>(pixelBytes));
  PutU32(info + 24, kPixelsPerMetre);
  PutU32(info + 28, kPixelsPerMetre);

  for (int y = 0; y < pixels.height; ++y) {
    // The file's first row is the picture's bottom one: with 3 rows, file row 0 takes view row 2.
    const Pixel* source = pixels.Row(pixels.height - 1 - y);
    std::uint8_t* out = file.data() + pixelOffset + static_cast<std::size_t>(y) * rowBytes;
    for (std::size_t x = 0; x < width; ++x) {
      *out++ = BlueOf(source[x]);
      *out++ = GreenOf(source[x]);
      *out++ = RedOf(source[x]);
    }
  }
  return Result<std::vector<std::uint8_t>>::Ok(std::move(file));
}

Result<Image> DecodeBmp(std::span<const std::uint8_t> file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') {
    return Fail("not a BMP file (it does not start with \"BM\")");
  }
  // These 18 bytes cover the two fields read next, at offsets 10 and 14, four bytes each.
  if (file.size() < kFileHeaderSize + 4) return Fail("truncated BMP: the file ends in its header");
  const std::uint32_t pixelOffset = GetU32(file, 10);
  const std::uint32_t headerSize = GetU32(file, kFileHeaderSize);
  if (!IsReadableHeaderSize(headerSize)) {
    return Fail("unsupported BMP header size " + std::to_string(headerSize) +
                " (only Windows headers of 40, 52, 56, 108 or 124 bytes are read)");
  }
  // Once this check has passed at least 54 bytes exist, enough for the info fields read below, the
  // last of which ends at byte 34.
  const std::uint64_t headersEnd = kFileHeaderSize + std::uint64_t{headerSize};
  if (file.size() < headersEnd) return Fail("truncated BMP: the file ends in its header");

  const std::size_t info = kFileHeaderSize;
  const std::int64_t width = GetI32(file, info + 4);
  const std::int64_t signedHeight = GetI32(file, info + 8);
  const std::uint16_t planes = GetU16(file, info + 12);
  const std::uint16_t bitsPerPixel = GetU16(file, info + 14);
  const std::uint32_t compression = GetU32(file, info + 16);

  if (planes != 1) {
    return Fail("malformed BMP: " + std::to_string(planes) + " colour planes instead of 1");
  }
  // BI_BITFIELDS is refused even at 32 bits, because the pixel loop assumes the order blue, green,
  // red and looks at no masks.
  if (compression != kBiRgb) {
    return Fail("unsupported BMP compression " + CompressionName(compression) +
                " (only uncompressed BI_RGB bitmaps are read)");
  }
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    return Fail("unsupported BMP bit depth " + std::to_string(bitsPerPixel) +
                " (only 24- and 32-bit bitmaps are read)");
  }
  if (width <= 0) return Fail("malformed BMP: width " + std::to_string(width) + " is not positive");
  if (signedHeight == 0) return Fail("malformed BMP: height is 0");
  // A negative height marks rows stored top to bottom; int64 makes -INT32_MIN safe.
  const bool topDown = signedHeight < 0;
  const std::int64_t height = topDown ? -signedHeight : signedHeight;
  if (width > kMaxImageDimension || height > kMaxImageDimension) {
    return Fail("BMP of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is larger than the limit of " + std::to_string(kMaxImageDimension) +
                " x " + std::to_string(kMaxImageDimension));
  }

  // Within the limit these are below 2^31; 64 bits keep the sums clear of wrapping.
  const std::uint64_t rowBytes = RowBytes(static_cast<std::uint64_t>(width), bitsPerPixel);
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(height);
  if (pixelOffset < headersEnd) {
    return Fail("malformed BMP: pixel data offset " + std::to_string(pixelOffset) +
                " points into the headers");
  }
  if (pixelOffset > file.size()) {
    return Fail("malformed BMP: pixel data offset " + std::to_string(pixelOffset) +
                " is past the end of the " + std::to_string(file.size()) + "-byte file");
  }
  // The offset is known to lie within the file, so this subtraction cannot wrap. The need includes
  // the padding of every row, even the last: 3 x 2 pixels of 24 bits need 24 bytes, not 18.
  if (file.size() - pixelOffset < pixelBytes) {
    return Fail("truncated BMP: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels need " + std::to_string(pixelBytes) +
                " bytes of pixel data, the file has " + std::to_string(file.size() - pixelOffset));
  }

  // Memory for the pixels is taken only now, when the file is known to hold them all, so a short
  // file that claims huge dimensions costs no large allocation.
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::size_t bytesPerPixel = bitsPerPixel / 8u;
  for (int y = 0; y < image.height; ++y) {
    // Image rows run top to bottom, so a bottom-up file is read from its last row back: with 3
    // rows, image row 0 is stored row 2.
    const int storedRow = topDown ? y : image.height - 1 - y;
    const std::uint8_t* in =
        file.data() + pixelOffset + static_cast<std::size_t>(storedRow) * rowBytes;
    Pixel* out =
        image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    // Steps 3 or 4 bytes a pixel, which passes over the fourth byte. Row padding needs no
    // skipping, as the start is worked out afresh from the row number.
    for (int x = 0; x < image.width; ++x, in += bytesPerPixel) {
      out[x] = MakePixel(in[2], in[1], in[0]);
    }
  }
  return Result<Image>::Ok(std::move(image));
}

}  // namespace parqueta
