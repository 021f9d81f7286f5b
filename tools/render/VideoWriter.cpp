#include "VideoWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "common/AtomicFile.h"
#include "common/PictureFile.h"
#include "common/StdioFile.h"
#include "render/AvHandles.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace parqueta {

namespace {

std::string AvErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

int RoundUpToEven(int size) { return size + (size & 1); }

// The engine's pixel 0x00RRGGBB in memory, on the little-endian machines this
// runs on: blue, green, red, unused.
constexpr AVPixelFormat kPicturePixelFormat = AV_PIX_FMT_BGR0;

// A frame of 1920 x 1088, as H.264 codes 1080p: up to it the encoders keep
// their own look-ahead; larger frames get less, so that memory stays bounded.
constexpr double kFullHdPixels = 1920.0 * 1088.0;

// The threads an encoder runs and the frames it holds before it decides how to
// code one (x264's rc-lookahead, libvpx's lag-in-frames), by the frame's size.
struct EncoderPlan {
  int threads = 1;
  int lookahead = 0;
  int tileColumnsLog2 = 0;  // libvpx: 2^n columns of tiles, each at least 256 pixels wide
};

EncoderPlan PlanEncoder(const VideoFormat& format, int width, int height) {
  EncoderPlan plan;
  // libvpx takes at most 16 threads, and more than the cores only cost memory.
  plan.threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
  const double scale = std::max(1.0, static_cast<double>(width) * height / kFullHdPixels);
  // Each thread works on a frame (or more) of its own: above 3840 x 2176 four
  // are plenty, and more would only multiply the memory of such frames.
  if (scale > 4) plan.threads = std::min(plan.threads, 4);
  const auto shrink = [&](int full, int least) {
    return std::max(least, static_cast<int>(full / scale));
  };
  if (format.encoder == "libx264") {
    plan.lookahead = shrink(40, 10);  // 40: x264's default (preset medium)
  } else if (format.encoder == "libvpx-vp9") {
    plan.lookahead = shrink(25, 8);  // 25: libvpx's default
    while (plan.tileColumnsLog2 < 6 && (width >> (plan.tileColumnsLog2 + 1)) >= 256 &&
           (1 << plan.tileColumnsLog2) < plan.threads) {
      ++plan.tileColumnsLog2;
    }
  }
  return plan;
}

// Bytes a pixel of the video that the encoders hold (see ExpectedMemory()),
// from the peak resident size of renders at 1280 x 720, 1920 x 1080 and
// 3840 x 2160 on two cores: 448 MiB and 814 MiB for the .mp4 at the last two,
// 330 and 814 for the .webm, 374 and 1401 for the .mkv (FFV1 keeps a large
// state for each slice).
constexpr double kX264Fixed = 50;
constexpr double kX264PerLookahead = 3.5;
constexpr double kVpxFixed = 60;
constexpr double kVpxPerLookahead = 3;
constexpr double kFfv1Fixed = 160;
constexpr int kMeasuredThreads = 2;
constexpr double kPerFurtherThread = 8;

// Sets the encoder's options for the format, the quality and the plan.
Outcome SetEncoderOptions(const VideoFormat& format, int quality, const EncoderPlan& plan,
                          AvOptions& options) {
  if (!options.Parse(format.encoderOptions)) {
    return Outcome::Fail("the options of the " + std::string(format.encoder) +
                         " encoder cannot be read: " + Quoted(format.encoderOptions));
  }
  if (format.hasQuality) {
    // Constant quality with no bit rate cap (the codec context's rate is 0).
    options.Set("crf", std::to_string(quality).c_str());
  }
  if (format.encoder == "libx264") {
    options.Set("rc-lookahead", std::to_string(plan.lookahead).c_str());
  } else if (format.encoder == "libvpx-vp9") {
    options.Set("lag-in-frames", std::to_string(plan.lookahead).c_str());
    options.Set("tile-columns", std::to_string(plan.tileColumnsLog2).c_str());
  }
  return Outcome::Ok();
}

}  // namespace

struct VideoWriter::State {
  // Declared first so that it goes last, after FFmpeg has closed its own handle.
  PendingFile file;
  const VideoFormat* format = nullptr;
  int width = 0;
  int height = 0;
  UniqueOutputContext output;
  AVStream* stream = nullptr;  // owned by output
  UniqueCodecContext codec;
  UniqueFrame frame;
  UniquePacket packet;
  UniqueSwsContext converter;  // null where the encoder takes the picture's own pixels
  UniqueFrame staging;         // the picture, padded, for the converter

  explicit State(PendingFile pending) : file(std::move(pending)) {}

  Outcome Fail(const std::string& reason) const {
    return Outcome::Fail("cannot write " + QuotedPath(file.Target()) + ": " + reason);
  }

  // Hands every packet the encoder has ready to the container.
  Outcome WritePackets() {
    for (;;) {
      const int received = avcodec_receive_packet(codec.get(), packet.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return Outcome::Ok();
      if (received < 0)
        return Fail("the " + std::string(format->encoder) +
                    " encoder failed: " + AvErrorText(received));
      // Each packet is one frame; some encoders leave its length unset, which
      // would leave the last frame without a duration.
      if (packet->duration == 0) packet->duration = 1;
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int written = av_interleaved_write_frame(output.get(), packet.get());
      if (written < 0) return Fail(AvErrorText(written));
    }
  }

  Outcome Convert(const Picture& picture) {
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(picture.Row(0));
    const int rowBytes = width * static_cast<int>(sizeof(Pixel));
    const int stride = picture.Height() > 1
                           ? static_cast<int>((picture.Row(1) - picture.Row(0)) *
                                              static_cast<std::ptrdiff_t>(sizeof(Pixel)))
                           : rowBytes;
    if (!converter) {
      av_image_copy_plane(frame->data[0], frame->linesize[0], pixels, stride, rowBytes, height);
      return Outcome::Ok();
    }
    // swscale reads past the end of a row (SIMD, and the chroma of an odd
    // last column): it reads the picture from a copy in a buffer of FFmpeg's,
    // padded, whose extra column and row repeat the last ones, so that what
    // it finds there is the picture's own edge.
    std::uint8_t* copy = staging->data[0];
    const int copyStride = staging->linesize[0];
    av_image_copy_plane(copy, copyStride, pixels, stride, rowBytes, height);
    if (staging->width > width) {
      for (int y = 0; y < height; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(copy + y * copyStride);
        row[width] = row[width - 1];
      }
    }
    if (staging->height > height) {
      std::copy_n(copy + (height - 1) * copyStride, staging->width * static_cast<int>(sizeof(Pixel)),
                  copy + height * copyStride);
    }
    const int converted = sws_scale(converter.get(), staging->data, staging->linesize, 0,
                                    frame->height, frame->data, frame->linesize);
    if (converted != frame->height) {
      return Fail("converting the picture to " +
                  std::string(av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format))) +
                  " failed" + (converted < 0 ? ": " + AvErrorText(converted) : std::string()));
    }
    return Outcome::Ok();
  }
};

Outcome VideoWriter::CheckSupport(const VideoFormat& format) {
  // The renderer says what went wrong in one line of its own; FFmpeg's
  // messages would only repeat it, or talk when all is well.
  av_log_set_level(AV_LOG_QUIET);
  const auto missing = [&](const char* what, std::string_view name) {
    return Outcome::Fail("--video: the installed FFmpeg has no " + std::string(name) + " " + what +
                         " for " + std::string(format.extension) + " files");
  };
  if (avcodec_find_encoder_by_name(std::string(format.encoder).c_str()) == nullptr) {
    return missing("encoder", format.encoder);
  }
  if (av_guess_format(std::string(format.muxer).c_str(), nullptr, nullptr) == nullptr) {
    return missing("container", format.muxer);
  }
  return Outcome::Ok();
}

Outcome VideoWriter::CheckSize(const VideoFormat& format, int width, int height) {
  if (format.padsToEven) {
    width = RoundUpToEven(width);
    height = RoundUpToEven(height);
  }
  // FFmpeg's own bound on a frame, a little below the renderer's largest pictures.
  if (av_image_check_size(static_cast<unsigned>(width), static_cast<unsigned>(height), 0, nullptr) <
      0) {
    return Outcome::Fail(
        "--video: FFmpeg takes frames with (width + 128) x (height + 128) below 268435456, not " +
        std::to_string(width) + " x " + std::to_string(height));
  }
  return Outcome::Ok();
}

std::uint64_t VideoWriter::ExpectedMemory(const VideoFormat& format, int width, int height) {
  const int videoWidth = format.padsToEven ? RoundUpToEven(width) : width;
  const int videoHeight = format.padsToEven ? RoundUpToEven(height) : height;
  const EncoderPlan plan = PlanEncoder(format, videoWidth, videoHeight);
  const double pixels = static_cast<double>(videoWidth) * videoHeight;
  // The engine's picture, the converter's padded copy and the frame handed on.
  double bytesPerPixel = 4 + 4 + 4;
  // What the encoders hold: each frame in the look-ahead, and the rest (the
  // frames each thread codes, the reference frames) as a fixed part.
  if (format.encoder == "libx264") {
    bytesPerPixel += kX264Fixed + kX264PerLookahead * plan.lookahead;
  } else if (format.encoder == "libvpx-vp9") {
    bytesPerPixel += kVpxFixed + kVpxPerLookahead * plan.lookahead;
  } else {
    bytesPerPixel += kFfv1Fixed;
  }
  // The figures are for two threads: about a frame more for each further one.
  bytesPerPixel += kPerFurtherThread * std::max(0, plan.threads - kMeasuredThreads);
  constexpr double kLibraries = 60e6;  // the program and FFmpeg's libraries
  return static_cast<std::uint64_t>(kLibraries + pixels * bytesPerPixel);
}

Result<std::unique_ptr<VideoWriter>> VideoWriter::Open(const VideoSettings& settings) {
  using Opened = Result<std::unique_ptr<VideoWriter>>;
  const VideoFormat& format = *settings.format;
  if (const Outcome supported = CheckSupport(format); !supported.Succeeded()) {
    return Opened::Fail(supported.Error());
  }
  if (const Outcome fits = CheckSize(format, settings.width, settings.height); !fits.Succeeded()) {
    return Opened::Fail(fits.Error());
  }
  const int width = format.padsToEven ? RoundUpToEven(settings.width) : settings.width;
  const int height = format.padsToEven ? RoundUpToEven(settings.height) : settings.height;
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  auto pending = PendingFile::Create(settings.path);
  if (!pending.Succeeded()) return Opened::Fail(pending.Error());
  auto state = std::make_unique<State>(std::move(pending.Value()));
  state->format = &format;
  state->width = settings.width;
  state->height = settings.height;
  const auto fail = [&](const std::string& reason) {
    return Opened::Fail(state->Fail(reason).Error());
  };

  // "file:" keeps FFmpeg from reading a protocol into a name with a colon.
  const std::string url = "file:" + PathText(state->file.TemporaryPath());
  AVFormatContext* output = nullptr;
  avformat_alloc_output_context2(&output, nullptr, std::string(format.muxer).c_str(), url.c_str());
  if (output == nullptr)
    return fail("cannot set up the " + std::string(format.muxer) + " container");
  state->output.reset(output);
  state->stream = avformat_new_stream(output, nullptr);
  if (state->stream == nullptr) return fail("out of memory");

  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(format.encoder).c_str());
  state->codec.reset(avcodec_alloc_context3(encoder));
  state->frame.reset(av_frame_alloc());
  state->packet.reset(av_packet_alloc());
  if (!state->codec || !state->frame || !state->packet) return fail("out of memory");

  AVCodecContext& codec = *state->codec;
  codec.width = width;
  codec.height = height;
  codec.time_base = AVRational{1, settings.fps};
  codec.framerate = AVRational{settings.fps, 1};
  codec.sample_aspect_ratio = AVRational{1, 1};
  const EncoderPlan plan = PlanEncoder(format, width, height);
  codec.thread_count = plan.threads;
  codec.bit_rate = 0;
  const bool rgb = format.encoder == "ffv1";
  codec.pix_fmt = rgb ? kPicturePixelFormat : AV_PIX_FMT_YUV420P;
  // The pictures are sRGB, whose primaries are BT.709's. Converted to YUV they
  // take BT.709's matrix in limited range (set on the converter below) at any
  // size, and say so, so that players need not guess from the size.
  codec.color_primaries = AVCOL_PRI_BT709;
  if (rgb) {
    codec.color_trc = AVCOL_TRC_IEC61966_2_1;
    codec.colorspace = AVCOL_SPC_RGB;
    codec.color_range = AVCOL_RANGE_JPEG;
  } else {
    codec.color_trc = AVCOL_TRC_BT709;
    codec.colorspace = AVCOL_SPC_BT709;
    codec.color_range = AVCOL_RANGE_MPEG;
  }
  if (output->oformat->flags & AVFMT_GLOBALHEADER) codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AvOptions encoderOptions;
  if (const Outcome set = SetEncoderOptions(format, settings.quality, plan, encoderOptions);
      !set.Succeeded()) {
    return fail(set.Error());
  }
  if (const int opened = avcodec_open2(&codec, encoder, encoderOptions.Get()); opened < 0) {
    return fail("the " + std::string(format.encoder) + " encoder refused " + size + ": " +
                AvErrorText(opened));
  }
  // An option the installed FFmpeg does not know is left over, not refused:
  // the video would silently be other than intended.
  if (const char* unknown = encoderOptions.FirstLeft(); unknown != nullptr) {
    return fail("the installed FFmpeg's " + std::string(format.encoder) +
                " encoder has no option " + Quoted(unknown));
  }
  if (avcodec_parameters_from_context(state->stream->codecpar, &codec) < 0)
    return fail("out of memory");
  state->stream->time_base = codec.time_base;
  state->stream->avg_frame_rate = codec.framerate;

  AVFrame& frame = *state->frame;
  frame.format = codec.pix_fmt;
  frame.width = codec.width;
  frame.height = codec.height;
  frame.color_primaries = codec.color_primaries;
  frame.color_trc = codec.color_trc;
  frame.colorspace = codec.colorspace;
  frame.color_range = codec.color_range;
  if (const int made = av_frame_get_buffer(&frame, 0); made < 0) return fail(AvErrorText(made));
  if (!rgb) {
    // Even in both directions, whatever the video's own size: see Convert().
    UniqueFrame& staging = state->staging;
    staging.reset(av_frame_alloc());
    if (!staging) return fail("out of memory");
    staging->format = kPicturePixelFormat;
    staging->width = RoundUpToEven(settings.width);
    staging->height = RoundUpToEven(settings.height);
    if (const int made = av_frame_get_buffer(staging.get(), 0); made < 0) {
      return fail(AvErrorText(made));
    }
    state->converter.reset(sws_getContext(codec.width, codec.height, kPicturePixelFormat,
                                          codec.width, codec.height, codec.pix_fmt,
                                          SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                          nullptr, nullptr, nullptr));
    if (!state->converter ||
        sws_setColorspaceDetails(state->converter.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16,
                                 1 << 16) < 0) {
      return fail("cannot convert the pictures to " +
                  std::string(av_get_pix_fmt_name(codec.pix_fmt)));
    }
  }

  if (const int opened = avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE); opened < 0) {
    return fail(AvErrorText(opened));
  }
  AvOptions muxerOptions;
  // The index (moov) before the frames, so that playback can start while the
  // file is still arriving.
  if (format.muxer == "mp4") muxerOptions.Set("movflags", "+faststart");
  if (const int written = avformat_write_header(output, muxerOptions.Get()); written < 0) {
    return fail(AvErrorText(written));
  }
  if (const char* unknown = muxerOptions.FirstLeft(); unknown != nullptr) {
    return fail("the installed FFmpeg's " + std::string(format.muxer) +
                " container has no option " + Quoted(unknown));
  }
  return Opened::Ok(std::unique_ptr<VideoWriter>(new VideoWriter(std::move(state))));
}

VideoWriter::VideoWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

VideoWriter::~VideoWriter() = default;

Outcome VideoWriter::Write(const Picture& picture) {
  State& state = *state_;
  if (picture.Width() != state.width || picture.Height() != state.height) {
    return state.Fail("a picture of another size than the video's");
  }
  // The encoder may still hold the last frame's buffers.
  if (const int writable = av_frame_make_writable(state.frame.get()); writable < 0) {
    return state.Fail(AvErrorText(writable));
  }
  if (Outcome converted = state.Convert(picture); !converted.Succeeded()) return converted;
  state.frame->pts = framesWritten_;
  if (const int sent = avcodec_send_frame(state.codec.get(), state.frame.get()); sent < 0) {
    return state.Fail("the " + std::string(state.format->encoder) +
                      " encoder failed: " + AvErrorText(sent));
  }
  ++framesWritten_;
  return state.WritePackets();
}

Outcome VideoWriter::Complete() {
  State& state = *state_;
  if (const int sent = avcodec_send_frame(state.codec.get(), nullptr); sent < 0) {
    return state.Fail("the " + std::string(state.format->encoder) +
                      " encoder failed: " + AvErrorText(sent));
  }
  if (Outcome drained = state.WritePackets(); !drained.Succeeded()) return drained;
  if (const int written = av_write_trailer(state.output.get()); written < 0) {
    return state.Fail(AvErrorText(written));
  }
  // The last buffered bytes reach the file only here: a full disk can show up now.
  if (const int closed = avio_closep(&state.output->pb); closed < 0)
    return state.Fail(AvErrorText(closed));
  return Outcome::Ok();
}

Outcome VideoWriter::Commit() { return state_->file.Commit(); }

Outcome VideoWriter::Finish() {
  const Outcome completed = Complete();
  return completed.Succeeded() ? Commit() : completed;
}

}  // namespace parqueta
