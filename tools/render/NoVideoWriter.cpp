// The video writer of a build without FFmpeg (the Windows cross-builds): every
// request for a video is refused before anything is rendered.

#include "VideoWriter.h"

namespace parqueta {

struct VideoWriter::State {};

Outcome VideoWriter::CheckSupport(const VideoFormat&) {
  return Outcome::Fail("--video: this build of parqueta-render has no video support");
}

Outcome VideoWriter::CheckSize(const VideoFormat& format, int, int) { return CheckSupport(format); }

std::uint64_t VideoWriter::ExpectedMemory(const VideoFormat&, int, int) { return 0; }

Result<std::unique_ptr<VideoWriter>> VideoWriter::Open(const VideoSettings& settings) {
  return Result<std::unique_ptr<VideoWriter>>::Fail(CheckSupport(*settings.format).Error());
}

VideoWriter::VideoWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoWriter::~VideoWriter() = default;
Outcome VideoWriter::Write(const Picture&) { return CheckSupport(VideoFormat{}); }
Outcome VideoWriter::Complete() { return CheckSupport(VideoFormat{}); }
Outcome VideoWriter::Commit() { return CheckSupport(VideoFormat{}); }
Outcome VideoWriter::Finish() { return CheckSupport(VideoFormat{}); }

}  // namespace parqueta
