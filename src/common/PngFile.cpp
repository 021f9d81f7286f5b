#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace parqueta {

namespace {

// What the libpng callbacks reach through their user pointers. Only plain data, so
// that nothing needs destroying when libpng jumps out of a callback.
struct PngWriteTarget {
  std::vector<std::uint8_t>* bytes;
  char error[256];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* target = static_cast<PngWriteTarget*>(png_get_error_ptr(png));
  std::snprintf(target->error, sizeof target->error, "%s", message);
  png_longjmp(png, 1);
}

// Warnings do not stop the write, and a renderer has no one to show them to.
void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, std::size_t length) {
  auto* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
  bool appended = true;
  try {
    target->bytes->insert(target->bytes->end(), data, data + length);
  } catch (...) {
    appended = false;
  }
  // Outside the catch block, so the jump leaves no exception object behind.
  if (!appended) png_error(png, "out of memory");
}

void OnPngFlush(png_structp) {}

class PngWriteStruct {
 public:
  explicit PngWriteStruct(PngWriteTarget& target) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnPngError, OnPngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
  PngWriteStruct(const PngWriteStruct&) = delete;
  PngWriteStruct& operator=(const PngWriteStruct&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Every libpng call that can fail happens in this frame, below the setjmp. Its
// locals are trivial, so the longjmp back here skips no destructor; the caller's
// RAII objects clean up afterwards.
bool WritePng(png_structp png, png_infop info, const PixelView& pixels, png_bytep rowBuffer) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    const Pixel* source = pixels.Row(y);
    png_bytep out = rowBuffer;
    for (int x = 0; x < pixels.width; ++x) {
      *out++ = RedOf(source[x]);
      *out++ = GreenOf(source[x]);
      *out++ = BlueOf(source[x]);
    }
    png_write_row(png, rowBuffer);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> EncodePng(const PixelView& pixels) {
  using Bytes = std::vector<std::uint8_t>;
  Bytes bytes;
  PngWriteTarget target{&bytes, {}};
  PngWriteStruct writer(target);
  if (writer.Png() == nullptr || writer.Info() == nullptr) {
    return Result<Bytes>::Fail("cannot write PNG: libpng could not start");
  }
  png_set_write_fn(writer.Png(), &target, OnPngWrite, OnPngFlush);
  // A negative width is left for libpng to refuse, like every other bad header.
  const std::size_t rowBytes = pixels.width > 0 ? 3 * static_cast<std::size_t>(pixels.width) : 0;
  std::vector<png_byte> rowBuffer(rowBytes);
  if (!WritePng(writer.Png(), writer.Info(), pixels, rowBuffer.data())) {
    return Result<Bytes>::Fail(std::string("cannot write PNG: ") + target.error);
  }
  return Result<Bytes>::Ok(std::move(bytes));
}

}  // namespace parqueta
