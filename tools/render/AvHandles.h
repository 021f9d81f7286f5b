#pragma once

// One owner for each FFmpeg object the video writer holds.

#include <memory>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace parqueta {

struct AvDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwsContext* context) const { sws_freeContext(context); }
  // Closes the file it writes too, if still open; Close() first where a failed
  // close matters.
  void operator()(AVFormatContext* context) const {
    if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE))
      avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

using UniqueCodecContext = std::unique_ptr<AVCodecContext, AvDeleter>;
using UniqueFrame = std::unique_ptr<AVFrame, AvDeleter>;
using UniquePacket = std::unique_ptr<AVPacket, AvDeleter>;
using UniqueSwsContext = std::unique_ptr<SwsContext, AvDeleter>;
using UniqueOutputContext = std::unique_ptr<AVFormatContext, AvDeleter>;

// An option list handed to an open call, which takes what it knows and leaves the rest.
class AvOptions {
 public:
  AvOptions() = default;
  AvOptions(const AvOptions&) = delete;
  AvOptions& operator=(const AvOptions&) = delete;
  ~AvOptions() { av_dict_free(&dictionary_); }

  void Set(const char* key, const char* value) { av_dict_set(&dictionary_, key, value, 0); }
  // Adds "key=value:key=value"; false when the text is not of that form.
  bool Parse(std::string_view text) {
    if (text.empty()) return true;
    return av_dict_parse_string(&dictionary_, std::string(text).c_str(), "=", ":", 0) >= 0;
  }
  AVDictionary** Get() { return &dictionary_; }
  // The first option left unused by an open call, or null.
  const char* FirstLeft() const {
    const AVDictionaryEntry* entry = av_dict_get(dictionary_, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    return entry != nullptr ? entry->key : nullptr;
  }

 private:
  AVDictionary* dictionary_ = nullptr;
};

}  // namespace parqueta
