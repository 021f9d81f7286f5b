// parqueta-render's videos, read back with FFmpeg's own decoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "../support/BmpBuilder.h"
#include "../support/VideoDecoder.h"
#include "RenderRunner.h"
#include "common/BmpFile.h"
#include "common/PictureFile.h"
#include "engine/Colour.h"
#include "render/AvailableMemory.h"
#include "engine/Picture.h"
#include "render/VideoFormat.h"
#include "render/VideoWriter.h"

namespace parqueta {
namespace {

using namespace test;  // the fixture and its helpers

// Checks parqueta-render's videos by making them and decoding them again, so that what is judged
// is the file and not the writer's own report. The command-line tests take their runs from
// RenderCliTest: Render starts the program through the shell, and DecodeVideo then gives the
// codec, size, rate and chosen frames of the file it left in the work folder. The VideoWriterTest
// cases call the writer directly instead, through Open, Write and Finish, where they need a
// changed format or an unfinished file. Several tests also list the folder afterwards, because a
// refused or abandoned video must leave nothing behind.
struct VideoCase {
  const char* name;
  const char* file;
  int width;
  int height;
  int ticks;
  int every;
  const char* fps;  // null: the default
  // What the file must hold.
  const char* codec;
  const char* pixelFormat;
  int videoWidth;
  int videoHeight;
  int frames;
  int rate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// VideoCase. A failure then shows the case's name instead of a dump of the struct's bytes.
void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.name; }

class RenderVideoTest : public RenderCliTest, public ::testing::WithParamInterface<VideoCase> {};

// The frame count is ticks divided by every: 24 ticks at every 3 give 8 frames, and 20 at every 2
// give 10. The upper-case v.MP4 checks that the extension's case does not matter. The names end up
// in the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderVideoTest,
    ::testing::Values(
        // H.264 in 4:2:0 takes even sizes only: the odd ones get a column and a row more.
        VideoCase{"Mp4OddSizeIsPadded", "v.mp4", 67, 41, 24, 3, "30", "h264", "yuv420p", 68, 42, 8,
                  30},
        VideoCase{"Mp4EvenSize", "v.MP4", 48, 32, 5, 1, "1", "h264", "yuv420p", 48, 32, 5, 1},
        VideoCase{"WebmTakesOddSizes", "v.webm", 67, 41, 20, 2, "10", "vp9", "yuv420p", 67, 41, 10,
                  10},
        VideoCase{"MkvAtTheDefaultRate", "v.mkv", 33, 20, 12, 1, nullptr, "ffv1", "bgr0", 33, 20,
                  12, 25}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

TEST_P(RenderVideoTest, HoldsTheFramesAtTheSizeAndRateAskedFor) {
  const VideoCase& c = GetParam();
  std::vector<std::string> arguments = {
      "--width", std::to_string(c.width), "--height", std::to_string(c.height),
      "--ticks", std::to_string(c.ticks), "--seed",   "3",
      "--every", std::to_string(c.every), "--video",  "{dir}/" + std::string(c.file)};
  // Without --fps the program has to choose the rate itself; the table expects 25 then.
  if (c.fps != nullptr) arguments.insert(arguments.end(), {"--fps", c.fps});
  const RenderRun run = Render(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "nothing on stderr when it is not a terminal";
  // The listing holds only what the program wrote, since the captured stdout and stderr go to
  // logs_, a separate folder.
  EXPECT_EQ(work_.Names(), std::vector<std::string>{c.file}) << "no temporary file left";

  const DecodedVideo video = DecodeVideo(File(c.file));
  EXPECT_EQ(video.codec, c.codec);
  EXPECT_EQ(video.pixelFormat, c.pixelFormat);
  EXPECT_EQ(video.width, c.videoWidth);
  EXPECT_EQ(video.height, c.videoHeight);
  EXPECT_EQ(video.frames, c.frames);
  // av_cmp_q compares the fractions by value, so a rate stored as 50/2 would equal 25/1, which a
  // comparison of the two fields would not accept.
  EXPECT_EQ(av_cmp_q(video.frameRate, AVRational{c.rate, 1}), 0)
      << video.frameRate.num << "/" << video.frameRate.den;
  // The tolerance of 2 ms allows for rounded times: 8 frames at 30 a second last 0.2666... s,
  // which has no exact decimal form.
  EXPECT_NEAR(video.seconds, static_cast<double>(c.frames) / c.rate, 0.002);
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> TopLevelBoxes(const Bytes& file) {
  std::vector<std::string> boxes;
  std::size_t at = 0;
  // A box header is at least 8 bytes, a 4-byte size and a 4-byte type, so the walk stops when
  // fewer remain and the reads below stay inside the file.
  while (at + 8 <= file.size()) {
    // The size is big-endian: bytes 00 00 00 20 give 32. The upper bytes are widened before the
    // shift, because a byte of 0x80 or more shifted by 24 would not fit in an int.
    std::uint64_t size = (std::uint64_t{file[at]} << 24) | (std::uint64_t{file[at + 1]} << 16) |
                         (std::uint64_t{file[at + 2]} << 8) | file[at + 3];
    // The type is recorded before the size is judged, so a last box that runs to the end of the
    // file is still listed.
    boxes.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // If the file ends before the 64-bit size does, size stays 1 and the check below ends the
    // walk.
    if (size == 1 && at + 16 <= file.size()) {  // a 64-bit size follows the type
      size = 0;
      for (std::size_t i = 8; i < 16; ++i) size = size << 8 | file[at + i];
    }
    // A size of 0 would also keep the loop on the same box for ever, and 1 to 7 would land inside
    // the header just read.
    if (size < 8) break;  // 0: to the end of the file
    // The size counts the header too, so this lands on the next sibling; boxes nested in this one
    // are skipped.
    at += size;
  }
  return boxes;
}

TEST_F(RenderCliTest, Mp4HasItsIndexBeforeTheFrames) {
  const RenderRun run = Render({"--width", "64", "--height", "36", "--ticks", "50", "--seed", "8",
                                "--video", "{dir}/v.mp4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> boxes = TopLevelBoxes(ReadBytes(File("v.mp4")));
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  // Both must be found before their order means anything: a missing mdat would be end(), which
  // compares as later than moov and would let the last check pass.
  ASSERT_NE(moov, boxes.end());
  ASSERT_NE(mdat, boxes.end());
  EXPECT_LT(moov, mdat) << "moov must come first so that playback can start at once";
}

TEST_F(RenderCliTest, Mp4PaddingRepeatsTheLastColumnAndRow) {
  // Lossless H.264 (--quality 0), so that the decoded padding shows exactly what was encoded.
  const RenderRun run = Render({"--width", "67", "--height", "41", "--ticks", "60", "--seed", "5",
                                "--quality", "0", "--video", "{dir}/v.mp4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Frames count from zero, so 59 is the picture of tick 60. The run gives no --every, and the
  // test relies on each tick then making a frame.
  const DecodedVideo video = DecodeVideo(File("v.mp4"), {59});
  // The lookup below uses 68 as the row length, so a different size must stop the test before any
  // pixel is read.
  ASSERT_EQ(video.width, 68);
  ASSERT_EQ(video.height, 42);
  const std::vector<Pixel>& frame = video.kept.at(59);
  // The mask drops the top byte, which is not part of the colour.
  const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * 68 + x)] & 0xFFFFFF; };
  // Column 67 is the added one and 66 the last of the real 67. The loop runs over all 42 rows, the
  // added row included, so the corner pixel is checked as well.
  for (int y = 0; y < 42; ++y) EXPECT_EQ(at(67, y), at(66, y)) << "row " << y;
  for (int x = 0; x < 68; ++x) EXPECT_EQ(at(x, 41), at(x, 40)) << "column " << x;
}

TEST_F(RenderCliTest, MkvFramesAreExactlyThePicturesAtThoseTicks) {
  // From a starting picture, so that the start is carried into every frame too.
  WriteBytes(File("start.bmp"), BuildBmp({.width = 20, .height = 14, .bitsPerPixel = 24}));
  const std::vector<std::string> common = {"--width", "29", "--height", "17",
                                           "--seed",  "9",  "--start",  "{dir}/start.bmp"};
  // The list is taken by value, so each call prepends the shared options to its own copy and
  // common stays as it is for the next run.
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return more;
  };
  const RenderRun run = Render(
      with({"--ticks", "40", "--every", "4", "--video", "{dir}/v.mkv", "--out", "{dir}/last.bmp"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Only three frames are kept: the first, one in the middle and the last of the 10 that 40 ticks
  // at every 4 give.
  const DecodedVideo video = DecodeVideo(File("v.mkv"), {0, 4, 9});
  ASSERT_EQ(video.frames, 10);
  // Frame i is the picture after (i + 1) * 4 ticks.
  for (const auto& [frame, ticks] : {std::pair{0, 4}, std::pair{4, 20}, std::pair{9, 40}}) {
    const std::string still = "t" + std::to_string(ticks) + ".bmp";
    // Each still comes from a separate run with the same seed and start but no video, so the frame
    // is compared with a picture that never went through the encoder.
    const RenderRun stillRun =
        Render(with({"--ticks", std::to_string(ticks), "--out", "{dir}/" + still}));
    ASSERT_EQ(stillRun.exitCode, 0) << stillRun.err;
    const auto picture = DecodeBmp(ReadBytes(File(still)));
    ASSERT_TRUE(picture.Succeeded()) << picture.Error();
    const std::vector<Pixel>& decoded = video.kept.at(frame);
    // The loop below indexes both pictures with one counter, so their sizes must agree first.
    ASSERT_EQ(decoded.size(), picture.Value().pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      // Each comparison adds 0 or 1. Counting gives one message per frame instead of up to 493,
      // one for each pixel of 29 x 17.
      differing += (decoded[i] & 0xFFFFFF) != (picture.Value().pixels[i] & 0xFFFFFF);
    }
    EXPECT_EQ(differing, 0u) << "frame " << frame << " against the picture after " << ticks
                             << " ticks";
  }
  // t40.bmp was written by the last round of the loop above, so this check has to come after it.
  EXPECT_EQ(ReadBytes(File("last.bmp")), ReadBytes(File("t40.bmp"))) << "--out is the last picture";
}

TEST(VideoWriterTest, AnEncoderMissingFromFFmpegIsNamed) {
  // This is a copy, so the false encoder name does not reach the format that other tests look up.
  VideoFormat format = *FindVideoFormat("a.mkv");
  format.encoder = "parqueta-no-such-encoder";
  const Outcome supported = VideoWriter::CheckSupport(format);
  ASSERT_FALSE(supported.Succeeded());
  EXPECT_NE(supported.Error().find("no parqueta-no-such-encoder encoder for .mkv"),
            std::string::npos)
      << supported.Error();
}

TEST_F(RenderCliTest, PicturesBeyondFFmpegsFrameSizeAreRefusedBeforeRendering) {
  // FFmpeg wants (width + 128) x (height + 128) below 2^28; the renderer goes a little further.
  const RenderRun run = Render({"--width", "16384", "--height", "16129", "--ticks", "1", "--seed",
                                "1", "--video", "{dir}/v.mkv"});
  // This refusal exits with 2, while a folder in an output's place exits with 1; both codes are
  // part of what the tests hold fixed.
  EXPECT_EQ(run.exitCode, 2);
  // The size is just over: 16512 x 16257 is 268435584, which is 128 above the limit. With 16128
  // rows it is 16512 x 16256 = 268419072, which fits.
  EXPECT_EQ(run.err,
            "parqueta-render: --video: FFmpeg takes frames with (width + 128) x (height + 128) "
            "below 268435456, not 16384 x 16129\n");
  EXPECT_TRUE(work_.Names().empty());
  // Padded to even for H.264: 16127 rows become 16128, which still fit.
  for (const auto& [format, height, fits] :
       {std::tuple{".mp4", 16127, true}, std::tuple{".mp4", 16128, true},
        std::tuple{".mp4", 16129, false}, std::tuple{".mkv", 16128, true}}) {
    // The check has to use the padded size: .mp4 with 16129 rows would become 16130, while .mkv is
    // not padded and is judged at the height given.
    EXPECT_EQ(VideoWriter::CheckSize(*FindVideoFormat(std::string("v") + format), 16384, height)
                  .Succeeded(),
              fits)
        << format << " " << height;
  }
}

TEST_F(RenderCliTest, AFolderInAnOutputsPlaceIsRefusedBeforeRendering) {
  for (const std::string folder : {"v.mp4", "last.png"}) {
    // Each round needs a folder of its own, since the directory made for the first would otherwise
    // still be there in the second. That is why the paths are written out: "{dir}" would mean the
    // fixture's folder.
    TempFolder work;
    std::filesystem::create_directory(work / folder);
    // Long enough that a check only at the end would time the test out.
    const RenderRun run = Render({"--width", "1920", "--height", "1080", "--ticks", "10000000",
                                  "--seed", "1", "--video", work.Path().string() + "/v.mp4",
                                  "--out", work.Path().string() + "/last.png"});
    EXPECT_EQ(run.exitCode, 1) << folder;
    EXPECT_NE(run.err.find(folder + "': it is a folder"), std::string::npos) << run.err;
    // One output is blocked and the other is free, yet neither the free one nor a temporary file
    // may appear.
    EXPECT_EQ(work.Names(), std::vector<std::string>{folder});
    EXPECT_TRUE(std::filesystem::is_empty(work / folder));
  }
}

TEST_F(RenderCliTest, NamesNearTheLengthLimitAreWritten) {
  // 250 bytes each: valid names, whose temporaries must be cut to fit beside them.
  const std::string video = std::string(246, 'v') + ".mp4";
  const std::string still = std::string(246, 's') + ".png";
  const RenderRun run = Render({"--width", "32", "--height", "24", "--ticks", "5", "--seed", "2",
                                "--video", "{dir}/" + video, "--out", "{dir}/" + still});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The expected names are in alphabetical order, the one of s before the one of v.
  EXPECT_EQ(work_.Names(), (std::vector<std::string>{still, video}));
  EXPECT_EQ(DecodeVideo(File(video)).frames, 5);
}

TEST(VideoWriterTest, ColoursAreTaggedAsTheyWereConverted) {
  // Flat blocks of saturated colours, where BT.601 and BT.709 differ most.
  const Pixel colours[] = {MakePixel(255, 0, 0),   MakePixel(0, 255, 0),   MakePixel(0, 0, 255),
                           MakePixel(255, 255, 0), MakePixel(0, 255, 255), MakePixel(255, 0, 255),
                           MakePixel(230, 120, 40), MakePixel(128, 128, 128)};
  Picture picture(64, 48);
  for (int y = 0; y < 48; ++y) {
    // Four columns of 16 pixels in two rows of 24 give eight blocks. The pixel at (40, 30) takes
    // colour 2 + 4 * 1 = 6, the orange one.
    for (int x = 0; x < 64; ++x) picture.Row(y)[x] = colours[x / 16 + 4 * (y / 24)];
  }
  const struct {
    const char* file;
    const char* transfer;
    const char* matrix;
    const char* range;
  } cases[] = {
      {"v.mp4", "bt709", "bt709", "tv"},
      {"v.webm", "bt709", "bt709", "tv"},
      {"v.mkv", "iec61966-2-1", "gbr", "pc"},
  };
  const TempFolder folder;
  for (const auto& c : cases) {
    const VideoFormat& format = *FindVideoFormat(c.file);
    {
      // The writer lives only in this inner block, so it is finished and destroyed before the file
      // is decoded.
      auto opened = VideoWriter::Open({.path = folder / c.file,
                                       .format = &format,
                                       .width = 64,
                                       .height = 48,
                                       .fps = 25,
                                       .quality = format.qualityBest});
      ASSERT_TRUE(opened.Succeeded()) << opened.Error();
      ASSERT_TRUE(opened.Value()->Write(picture).Succeeded());
      // Finish has to succeed before the file can be read: a writer destroyed without it leaves
      // nothing in the folder.
      const Outcome finished = opened.Value()->Finish();
      ASSERT_TRUE(finished.Succeeded()) << finished.Error();
    }
    const DecodedVideo video = DecodeVideo(folder / c.file, {0});
    EXPECT_EQ(video.primaries, "bt709") << c.file;
    EXPECT_EQ(video.transfer, c.transfer) << c.file;
    EXPECT_EQ(video.matrix, c.matrix) << c.file;
    EXPECT_EQ(video.range, c.range) << c.file;
    // Read back as tagged, the colours are the picture's (the other matrix
    // would be off by up to 30 in these colours), away from the blocks' edges,
    // where 4:2:0 blends the chroma of two blocks.
    const std::vector<Pixel>& frame = video.kept.at(0);
    ASSERT_EQ(frame.size(), std::size_t{64 * 48}) << c.file;
    int worst = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        // This keeps columns 2 to 13 and rows 2 to 21 of each block, 12 x 20 pixels at least two
        // away from any edge.
        if (x % 16 < 2 || x % 16 > 13 || y % 24 < 2 || y % 24 > 21) continue;
        const Pixel got = frame[static_cast<std::size_t>(y * 64 + x)];
        for (const int shift : {0, 8, 16}) {
          // The channels are made signed before subtracting; as unsigned values, 10 - 12 would
          // wrap to a huge number instead of giving -2.
          worst = std::max(worst, std::abs(static_cast<int>(got >> shift & 0xFF) -
                                           static_cast<int>(picture.Row(y)[x] >> shift & 0xFF)));
        }
      }
    }
    // The limit leaves room for rounding in the colour conversion and for the encoder's loss, yet
    // lies far below the error a wrong matrix would give.
    EXPECT_LE(worst, 4) << c.file;
  }
}

TEST(VideoWriterTest, OptionsTheInstalledFFmpegDoesNotKnowAreNamed) {
  const TempFolder folder;
  for (const char* name : {"v.mp4", "v.webm", "v.mkv"}) {
    VideoFormat format = *FindVideoFormat(name);
    // The known option comes first, so the message has to pick out the one that failed and not
    // simply quote the start of the list.
    format.encoderOptions = "threads=1:parqueta-no-such-option=1";
    const auto opened = VideoWriter::Open({.path = folder / name,
                                           .format = &format,
                                           .width = 16,
                                           .height = 10,
                                           .fps = 25,
                                           .quality = format.qualityDefault});
    ASSERT_FALSE(opened.Succeeded()) << name;
    EXPECT_NE(opened.Error().find(std::string(format.encoder) +
                                  " encoder has no option 'parqueta-no-such-option'"),
              std::string::npos)
        << opened.Error();
    // The failed result is still in scope here, so the folder must be clean as soon as Open
    // returns, not only once the result is destroyed.
    EXPECT_TRUE(folder.Names().empty()) << name;
  }
}

// A size whose encoder would not fit is refused before the first tick, with
// both figures, instead of being killed part-way with its temporary file left.
TEST_F(RenderCliTest, VideosThatWouldNotFitInMemoryAreRefusedBeforeRendering) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any ulimit -v here allows";
#else
  // Ten million ticks make a late refusal obvious, because the run would go on far too long.
  const std::vector<std::string> fourK = {"--width", "3840",     "--height", "2160",
                                          "--ticks", "10000000", "--seed",   "1"};
  struct Case {
    const char* file;
    std::string shellFirst;
    std::string available;
  };
  // The shell counts ulimit -v in units of 1024 bytes: 500000 of them are 512000000 bytes, the 512
  // MB of the message.
  std::vector<Case> cases = {
      {"v.mp4", "ulimit -v 500000", "512 MB allowed (the address-space limit, ulimit -v)"},
      {"v.webm", "ulimit -v 500000", "512 MB allowed (the address-space limit, ulimit -v)"},
  };
  // The largest size FFmpeg takes needs tens of GB for H.264: refused on any
  // machine with less memory available than that.
  const VideoFormat& mp4 = *FindVideoFormat("v.mp4");
  const auto available = FindAvailableMemory();
  // When the available memory cannot be read, the largest size counts as fitting, because no
  // refusal can be expected then.
  const bool largestFits =
      !available || VideoWriter::ExpectedMemory(mp4, 16384, 16128) <= available->bytes;
  for (const Case& c : cases) {
    std::vector<std::string> arguments = fourK;
    arguments.insert(arguments.end(), {"--video", "{dir}/" + std::string(c.file)});
    // The limit is set in the shell that starts the program, so the program inherits it. Each
    // Render starts a new shell, and the limit does not reach later runs.
    const RenderRun run = Render(arguments, c.shellFirst);
    EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.err;
    // substr(1) drops the v of the file name, which leaves the extension the message quotes.
    EXPECT_NE(run.err.find("--video: a 3840 x 2160 " + std::string(c.file).substr(1) +
                           " needs about "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("of memory, more than the " + c.available), std::string::npos)
        << run.err;
    EXPECT_TRUE(work_.Names().empty()) << c.file;
  }
  // The skip comes after the loop, so the cases with a set limit have been checked on every
  // machine that gets here.
  if (largestFits) GTEST_SKIP() << "this machine has the memory for the largest size";
  // This size passes the frame-size check, so the refusal can only come from the memory estimate.
  const RenderRun run = Render({"--width", "16384", "--height", "16128", "--ticks", "10000000",
                                "--seed", "1", "--video", "{dir}/v.mp4"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("--video: a 16384 x 16128 .mp4 needs about "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(" available (MemAvailable"), std::string::npos) << run.err;
  EXPECT_TRUE(work_.Names().empty());
#endif
}

TEST(VideoWriterTest, NothingIsLeftWithoutFinish) {
  const TempFolder folder;
  for (const VideoFormat& format : VideoFormats()) {
    const std::filesystem::path path = folder / ("v" + std::string(format.extension));
    Picture picture(16, 10);
    {
      auto opened = VideoWriter::Open({.path = path,
                                       .format = &format,
                                       .width = 16,
                                       .height = 10,
                                       .fps = 25,
                                       .quality = format.qualityDefault});
      ASSERT_TRUE(opened.Succeeded()) << opened.Error();
      // Looking while the writer is open shows that a file really exists at this point; without
      // that, the empty folder at the end would prove little.
      EXPECT_EQ(folder.Names().size(), 1u) << "the temporary file, under another name";
      ASSERT_TRUE(opened.Value()->Write(picture).Succeeded());
    }
    // The block above destroyed the writer without Finish, and that alone must remove the file,
    // even though a frame had been written.
    EXPECT_TRUE(folder.Names().empty()) << format.extension;
  }
}

TEST(VideoWriterTest, AMissingFolderIsNamed) {
  const TempFolder folder;
  const VideoFormat& format = VideoFormats().front();
  const auto opened = VideoWriter::Open({.path = folder / "missing" / "v.mp4",
                                         .format = &format,
                                         .width = 16,
                                         .height = 10,
                                         .fps = 25,
                                         .quality = 20});
  ASSERT_FALSE(opened.Succeeded());
  // The message must give the path as asked for, including the folder that does not exist.
  EXPECT_NE(opened.Error().find("missing/v.mp4"), std::string::npos) << opened.Error();
}

}  // namespace
}  // namespace parqueta
