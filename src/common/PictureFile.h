#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Result.h"
#include "engine/Picture.h"

namespace parqueta {

// The file formats a picture can be kept in.
enum class ImageFormat { Bmp, Png };

// ".bmp" or ".png".
const char* FileExtension(ImageFormat format);

// The picture's bytes in that format; fails where this build cannot write it.
Result<std::vector<std::uint8_t>> EncodePicture(const Picture& picture, ImageFormat format);

// Encodes the picture and writes it whole or not at all, flushed to the disk
// before it takes the name. The error names the file and the reason.
Outcome SavePictureFile(const Picture& picture, const std::filesystem::path& path, ImageFormat format);

// A path as UTF-8 text, for messages, on every platform.
std::string PathText(const std::filesystem::path& path);

}  // namespace parqueta
