// parqueta-render: runs the pattern engine on a picture without a window and
// writes the result, for checking the engine's output and making stills and
// videos.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "AvailableMemory.h"
#include "ProgressLine.h"
#include "RenderOptions.h"
#include "StopSignal.h"
#include "VideoWriter.h"
#include "common/AtomicFile.h"
#include "common/BmpFile.h"
#include "common/PictureFile.h"
#include "common/ReadFile.h"
#include "common/StdioFile.h"
#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Random.h"

namespace parqueta {

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;
// A render stopped by a signal ends with 128 + its number, as a shell reports it.
constexpr int kExitSignalBase = 128;

// Room for the largest BMP the reader takes (32 bits a pixel at the size limit)
// plus headers, a colour table or a trailing profile.
constexpr std::uint64_t kMaxStartFileBytes =
    std::uint64_t{kMaxImageDimension} * kMaxImageDimension * 4 + (1u << 20);

void PrintError(const std::string& message) {
  std::fprintf(stderr, "parqueta-render: %s\n", message.c_str());
}

// Places the BMP at the top left, as the saver places its copy of the screen.
Outcome LoadStart(const std::string& path, Picture& picture) {
  const auto bytes = ReadFileBytes(path, kMaxStartFileBytes);
  if (!bytes.Succeeded()) return Outcome::Fail("--start: " + bytes.Error());
  const auto image = DecodeBmp(bytes.Value());
  if (!image.Succeeded()) return Outcome::Fail("--start " + Quoted(path) + ": " + image.Error());

  const Image& start = image.Value();
  const int width = std::min(start.width, picture.Width());
  const int height = std::min(start.height, picture.Height());
  for (int y = 0; y < height; ++y) std::copy_n(start.Row(y), width, picture.Row(y));
  picture.MarkChanged({0, 0, width, height});
  return Outcome::Ok();
}

// Whether a file can be written under the name: its folder is there, it is not
// a folder itself, and a temporary file can be made beside it (which is removed
// again at once).
Outcome CheckOutputPlace(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code ignored;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
    return Outcome::Fail("cannot write " + QuotedPath(path) + ": there is no folder " +
                         QuotedPath(folder));
  }
  if (std::filesystem::is_directory(path, ignored)) {
    return Outcome::Fail("cannot write " + QuotedPath(path) + ": it is a folder");
  }
  const auto trial = PendingFile::Create(path);
  return trial.Succeeded() ? Outcome::Ok() : Outcome::Fail(trial.Error());
}

int Run(std::span<const std::string_view> arguments) {
  const auto parsed = ParseRenderOptions(arguments);
  if (!parsed.Succeeded()) {
    PrintError(parsed.Error());
    return kExitUsage;
  }
  const RenderOptions& options = parsed.Value();
  if (options.showHelp) {
    std::fputs(RenderUsage().c_str(), stdout);
    return 0;
  }

  CatchStopSignals();
  // Found out now rather than after a long render.
  if (options.video) {
    const VideoFormat& format = *options.video->format;
    for (const Outcome& check : {VideoWriter::CheckSupport(format),
                                 VideoWriter::CheckSize(format, options.width, options.height)}) {
      if (!check.Succeeded()) {
        PrintError(check.Error());
        return kExitUsage;
      }
    }
    // Refused now rather than killed part-way for want of memory.
    const std::uint64_t needed =
        VideoWriter::ExpectedMemory(format, options.width, options.height);
    if (const auto available = FindAvailableMemory(); available && needed > available->bytes) {
      PrintError("--video: a " + std::to_string(options.width) + " x " +
                 std::to_string(options.height) + " " + std::string(format.extension) +
                 " needs about " + MemoryText(needed) + " of memory, more than the " +
                 MemoryText(available->bytes) + " " + available->source);
      return kExitUsage;
    }
  }
  // Every output is tried before the first tick: a problem with one would
  // otherwise show only after the whole render (and after the video is in place).
  if (!options.outPath.empty()) {
    if (const Outcome place = CheckOutputPlace(options.outPath); !place.Succeeded()) {
      PrintError(place.Error());
      return kExitFileError;
    }
  }
  if (options.video) {
    std::error_code ignored;
    if (std::filesystem::is_directory(options.video->path, ignored)) {
      PrintError("cannot write " + Quoted(options.video->path) + ": it is a folder");
      return kExitFileError;
    }
  }

  Picture picture(options.width, options.height);
  if (options.startPath) {
    const Outcome loaded = LoadStart(*options.startPath, picture);
    if (!loaded.Succeeded()) {
      PrintError(loaded.Error());
      return kExitFileError;
    }
  }

  // Removes its temporary file on every way out of here but a finished video.
  std::unique_ptr<VideoWriter> video;
  std::int64_t every = 0;  // ticks between frames; 0 without a video
  if (options.video) {
    every = options.video->every;
    auto opened = VideoWriter::Open({.path = options.video->path,
                                     .format = options.video->format,
                                     .width = options.width,
                                     .height = options.height,
                                     .fps = options.video->fps,
                                     .quality = options.video->quality});
    if (!opened.Succeeded()) {
      PrintError(opened.Error());
      return kExitFileError;
    }
    video = std::move(opened.Value());
  }

  Randomize(options.seed);
  PatternEngine engine;
  engine.SetUp(options.width);
  ProgressLine progress(video ? options.Frames() : options.ticks, video ? "frames" : "ticks");
  std::int64_t tick = 0;  // ticks done
  while (tick < options.ticks && StopSignal() == 0) {
    ++tick;
    engine.Tick(picture);
    if (!video) {
      progress.Update(tick);
    } else if (tick % every == 0) {
      if (const Outcome written = video->Write(picture); !written.Succeeded()) {
        progress.Finish(video->FramesWritten());
        PrintError(written.Error());
        return kExitFileError;
      }
      progress.Update(video->FramesWritten());
    }
  }
  if (const int signal = StopSignal(); signal != 0) {
    progress.Finish(video ? video->FramesWritten() : tick);
    return kExitSignalBase + signal;
  }
  // Ended once the encoder has worked through the frames it still holds, so
  // that the final rate counts that time too.
  const Outcome completed = video ? video->Complete() : Outcome::Ok();
  progress.Finish(video ? video->FramesWritten() : options.ticks);
  // A long video takes a while to complete (an .mp4 moves its index to the
  // front): a signal meanwhile still leaves nothing behind.
  if (const int signal = StopSignal(); signal != 0) return kExitSignalBase + signal;
  const Outcome finished = completed.Succeeded() && video ? video->Commit() : completed;
  if (!finished.Succeeded()) {
    PrintError(finished.Error());
    return kExitFileError;
  }
  if (!options.outPath.empty()) {
    const Outcome written = SavePictureFile(picture, options.outPath, options.outFormat);
    if (!written.Succeeded()) {
      PrintError(written.Error());
      return kExitFileError;
    }
  }
  return 0;
}

}  // namespace

}  // namespace parqueta

int main(int argc, char** argv) {
  try {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return parqueta::Run(arguments);
  } catch (const std::bad_alloc&) {
    parqueta::PrintError("out of memory");
  } catch (const std::exception& error) {
    parqueta::PrintError(error.what());
  }
  return 1;
}
