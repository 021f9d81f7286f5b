#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/PatternEngine.h"
#include "engine/Picture.h"
#include "engine/Rect.h"

namespace parqueta::web {

// Why a picture could not be started; the page turns each into a message.
enum class StartStatus : std::int32_t {
  Ok = 0,
  BadSize = 1,      // width or height outside 1..kMaxWebDimension
  OutOfMemory = 2,  // the pictures do not fit in the module's memory
  BadStart = 3,     // a start picture without pixels, or beyond kMaxWebDimension
};

// The renderer's limit on each side of a picture and of a start picture.
constexpr int kMaxWebDimension = 16384;

// A start picture as the browser decodes it: RGBA bytes, rows from the top,
// stride in bytes. Its alpha is ignored, as the renderer ignores a bitmap's.
struct RgbaView {
  const std::uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

// One picture painted by the engine for the page: the engine's own pixels, and a
// copy in the canvas's RGBA byte order that the page hands to putImageData. Only
// the areas the engine changed are converted, when the page collects them.
class WebSession {
 public:
  // Seeds the process-wide generator, makes a black picture (with the start
  // picture at its top left, cut to fit), and sets the pattern up, exactly in the
  // order the renderer does. On failure the previous picture stays as it was.
  StartStatus Start(std::uint64_t seed, int width, int height, std::optional<RgbaView> start);

  bool Started() const { return picture_ != nullptr; }
  void Tick(std::uint32_t count);

  // Brings the RGBA copy up to date with every area changed since the last call
  // and returns those areas (at most Picture::kMaxChangedRects of them).
  std::size_t CollectChanges();
  const Rect* Changes() const { return changes_.data(); }

  // For a worker that draws the picture: collects as CollectChanges does and
  // lays the areas out in one block of 32-bit words: how many there are, then
  // each one's left, top, right and bottom, then each one's RGBA pixels, rows
  // from the top. Returns the block's length in words, 0 when nothing changed,
  // or -1 when the areas hold more pixels than the block has room for (a new
  // picture, say): the page then sends the whole RGBA copy instead.
  std::int32_t PackChanges();
  const std::uint32_t* Packed() const { return packed_.get(); }

  // For a still shown once it is done: converts whole rows [top, bottom) of the
  // picture into the RGBA copy (clamped to the picture), whatever changed, so
  // the page can show a large picture a band at a time; then ForgetChanges
  // drops the areas the ticks marked.
  void ConvertRows(int top, int bottom);
  void ForgetChanges();

  const std::uint8_t* Rgba() const { return reinterpret_cast<const std::uint8_t*>(rgba_.get()); }
  int Width() const { return picture_ ? picture_->Width() : 0; }
  int Height() const { return picture_ ? picture_->Height() : 0; }

 private:
  void CopyStart(const RgbaView& start);
  void ConvertArea(const Rect& area);

  // malloc'd rather than new'd: without exceptions a failed new cannot be told
  // apart from a crash, and a too-large picture must come back as a status.
  struct FreeDeleter {
    void operator()(void* p) const;
  };
  std::unique_ptr<Pixel[], FreeDeleter> pixels_;
  std::unique_ptr<std::uint32_t[], FreeDeleter> rgba_;  // R, G, B, 255 in memory order
  std::unique_ptr<std::uint32_t[], FreeDeleter> packed_;
  std::size_t packRoom_ = 0;  // pixels the packed block has room for
  std::unique_ptr<Picture> picture_;
  PatternEngine engine_;
  std::array<Rect, Picture::kMaxChangedRects> changes_{};
};

}  // namespace parqueta::web
