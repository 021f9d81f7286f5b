#pragma once

// Reads a video back with FFmpeg's libraries, for the tests of parqueta-render's
// videos: what its stream says, how many frames it really holds, and chosen
// frames as the engine's pixels.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/Colour.h"

namespace parqueta::test {

struct DecodedVideo {
  std::string codec;        // FFmpeg's short name: "h264", "vp9", "ffv1"
  std::string pixelFormat;  // "yuv420p", "bgr0"
  int width = 0;
  int height = 0;
  AVRational frameRate{0, 1};
  double seconds = 0;  // the container's duration
  // The colour tags, in FFmpeg's (and ffprobe's) words: "bt709", "tv", ...
  std::string primaries;
  std::string transfer;
  std::string matrix;
  std::string range;
  std::int64_t frames = 0;
  std::map<std::int64_t, std::vector<Pixel>> kept;  // frame number -> rows top to bottom
};

namespace detail {
struct Closer {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
template <typename T>
using Owned = std::unique_ptr<T, Closer>;
}  // namespace detail

// Decodes every frame; the ones numbered in keep (from 0) are converted to
// 0x00RRGGBB pixels. Returns an empty codec name when the file cannot be read.
inline DecodedVideo DecodeVideo(const std::filesystem::path& path,
                                const std::set<std::int64_t>& keep = {}) {
  using detail::Owned;
  DecodedVideo video;
  AVFormatContext* rawInput = nullptr;
  if (avformat_open_input(&rawInput, path.c_str(), nullptr, nullptr) < 0) return video;
  Owned<AVFormatContext> input(rawInput);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return video;
  const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) return video;
  const AVStream* stream = input->streams[index];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (decoder == nullptr) return video;
  Owned<AVCodecContext> codec(avcodec_alloc_context3(decoder));
  avcodec_parameters_to_context(codec.get(), stream->codecpar);
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return video;

  video.width = stream->codecpar->width;
  video.height = stream->codecpar->height;
  video.pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  video.frameRate = stream->avg_frame_rate;
  const AVCodecParameters& parameters = *stream->codecpar;
  const auto name = [](const char* text) { return std::string(text != nullptr ? text : "?"); };
  video.primaries = name(av_color_primaries_name(parameters.color_primaries));
  video.transfer = name(av_color_transfer_name(parameters.color_trc));
  video.matrix = name(av_color_space_name(parameters.color_space));
  video.range = name(av_color_range_name(parameters.color_range));
  video.seconds = static_cast<double>(input->duration) / AV_TIME_BASE;

  Owned<AVPacket> packet(av_packet_alloc());
  Owned<AVFrame> frame(av_frame_alloc());
  Owned<SwsContext> converter;
  const auto receive = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      if (keep.contains(video.frames)) {
        // Full chroma interpolation: the faster path leaves the last pixels
        // of a row whose width is not a multiple of 8 unwritten.
        std::vector<Pixel> pixels(static_cast<std::size_t>(frame->width) *
                                  static_cast<std::size_t>(frame->height));
        converter.reset(sws_getContext(
            frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
            frame->height, AV_PIX_FMT_BGR0, SWS_POINT | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        // YUV as its tags say (swscale numbers the matrices as FFmpeg's tags do).
        if (frame->colorspace != AVCOL_SPC_RGB) {
          const int matrix =
              frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
          sws_setColorspaceDetails(converter.get(), sws_getCoefficients(matrix),
                                   frame->color_range == AVCOL_RANGE_JPEG,
                                   sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        }
        std::uint8_t* target[] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
        const int targetStride[] = {frame->width * 4};
        sws_scale(converter.get(), frame->data, frame->linesize, 0, frame->height, target,
                  targetStride);
        video.kept[video.frames] = std::move(pixels);
      }
      ++video.frames;
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(input.get(), packet.get()) == 0) {
    if (packet->stream_index == index) {
      avcodec_send_packet(codec.get(), packet.get());
      receive();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(codec.get(), nullptr);
  receive();
  video.codec = decoder->name;
  return video;
}

}  // namespace parqueta::test
