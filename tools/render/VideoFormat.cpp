#include "VideoFormat.h"

#include <array>
#include <cstddef>

namespace parqueta {

namespace {

constexpr std::array<VideoFormat, 3> kFormats{{
    // CRF 20 looks like the picture to most eyes at a moderate size.
    {".mp4", "mp4", "libx264", "H.264 yuv420p, index at the front", true, 0, 51, 20, true, ""},
    // VP9's constant-quality mode (CRF with no bit rate cap); 31 is its usual
    // middle ground, a little larger than the .mp4 for a similar look. The
    // real-time mode at speed 6 with a thread for each row of blocks (row-mt)
    // took a quarter or less of the processor time of the "good" mode at
    // speed 4 for 1920 x 1080 frames here, within 0.1 dB of its PSNR, for a
    // 13% larger file.
    {".webm", "webm", "libvpx-vp9", "VP9 yuv420p", true, 0, 63, 31, false,
     "deadline=realtime:cpu-used=6:row-mt=1"},
    // Version 3 encodes slices on several threads, each with a checksum.
    {".mkv", "matroska", "ffv1", "FFV1 RGB, lossless: each frame is exactly the picture", false, 0,
     0, 0, false, "level=3:slicecrc=1"},
}};

bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  text.remove_prefix(text.size() - lowerSuffix.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lowerSuffix[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const VideoFormat> VideoFormats() { return kFormats; }

const VideoFormat* FindVideoFormat(std::string_view path) {
  for (const VideoFormat& format : kFormats) {
    // A bare ".mp4" is a hidden file's name, not an extension.
    if (path.size() > format.extension.size() && EndsWithIgnoringCase(path, format.extension) &&
        path[path.size() - format.extension.size() - 1] != '/') {
      return &format;
    }
  }
  return nullptr;
}

}  // namespace parqueta
