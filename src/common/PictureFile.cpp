/*
 * Encodes a picture in the chosen format and hands the finished bytes to the atomic writer, so a
 * failed encoding never touches the target file. PNG support is settled at build time.
 */
#include "PictureFile.h"

#include "AtomicFile.h"
#include "BmpFile.h"
#include "PictureView.h"
#ifdef PARQUETA_HAVE_PNG
#include "PngFile.h"
#endif

namespace parqueta {

const char* FileExtension(ImageFormat format) { return format == ImageFormat::Bmp ? ".bmp" : ".png"; }

Result<std::vector<std::uint8_t>> EncodePicture(const Picture& picture, ImageFormat format) {
  if (format == ImageFormat::Bmp) return EncodeBmp(ViewOf(picture));
#ifdef PARQUETA_HAVE_PNG
  return EncodePng(ViewOf(picture));
#else
  return Result<std::vector<std::uint8_t>>::Fail("this build cannot write PNG files");
#endif
}

Outcome SavePictureFile(const Picture& picture, const std::filesystem::path& path, ImageFormat format) {
  const auto bytes = EncodePicture(picture, format);
  if (!bytes.Succeeded()) return Outcome::Fail("cannot write " + PathText(path) + ": " + bytes.Error());
  return WriteFileAtomically(path, bytes.Value());
}

std::string PathText(const std::filesystem::path& path) {
  // u8string gives char8_t units, which std::string cannot take directly, so the bytes are copied
  // one by one, unchanged.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace parqueta
