#pragma once

#include <span>
#include <string_view>

namespace parqueta {

// One kind of video file the renderer writes, chosen by the file's extension.
// Plain data, so that the option parser and the help text know the formats in
// a build without FFmpeg too.
struct VideoFormat {
  std::string_view extension;  // lower case, with the dot
  std::string_view muxer;      // FFmpeg's name of the container
  std::string_view encoder;    // FFmpeg's name of the encoder
  std::string_view summary;    // for --help
  // The codec's own quality scale (lower is better for both that have one);
  // a lossless codec has none and refuses --quality.
  bool hasQuality;
  int qualityBest;
  int qualityWorst;
  int qualityDefault;
  // 4:2:0 chroma covers 2 x 2 pixels: the encoder takes only even sizes, so an
  // odd width or height gets one more column or row, a copy of the last.
  bool padsToEven;
  // The encoder's own options that do not depend on the quality or the size,
  // in FFmpeg's "key=value:key=value" form.
  std::string_view encoderOptions;
};

// Every format, in the order --help lists them.
std::span<const VideoFormat> VideoFormats();

// The format for a file name's extension, in any case; null for any other.
const VideoFormat* FindVideoFormat(std::string_view path);

}  // namespace parqueta
