#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/Result.h"
#include "engine/Picture.h"
#include "render/VideoFormat.h"

namespace parqueta {

struct VideoSettings {
  std::filesystem::path path;
  const VideoFormat* format = nullptr;
  int width = 0;  // the pictures' size; the video may be padded (VideoFormat::padsToEven)
  int height = 0;
  int fps = 0;
  int quality = 0;  // on the format's own scale; ignored where it has none
};

// Encodes pictures one by one into a video file with FFmpeg's libraries, each
// converted and handed to the encoder at once, so that memory does not grow
// with the length. The file appears under its name only after Finish(); until
// then it is a temporary beside it, removed if the writer goes without
// finishing or Finish() fails. Errors name the file and the reason.
class VideoWriter {
 public:
  // Whether the installed FFmpeg has the format's encoder and container;
  // cheap, so that a render can be refused before it starts.
  static Outcome CheckSupport(const VideoFormat& format);
  // Whether FFmpeg takes frames of that size (as padded for the format).
  static Outcome CheckSize(const VideoFormat& format, int width, int height);

  // About how much memory a render of that size takes at its peak, the
  // picture and the encoder together; the encoders hold fewer frames the
  // larger they are, but still several.
  static std::uint64_t ExpectedMemory(const VideoFormat& format, int width, int height);

  static Result<std::unique_ptr<VideoWriter>> Open(const VideoSettings& settings);

  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  ~VideoWriter();

  // Appends the picture (of the size given to Open) as the next frame.
  Outcome Write(const Picture& picture);
  // Drains the encoder and completes the file, still under its temporary name.
  Outcome Complete();
  // Flushes the completed file to disk and gives it its name.
  Outcome Commit();
  // Complete() and Commit().
  Outcome Finish();

  std::int64_t FramesWritten() const { return framesWritten_; }

 private:
  struct State;
  explicit VideoWriter(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
  std::int64_t framesWritten_ = 0;
};

}  // namespace parqueta
