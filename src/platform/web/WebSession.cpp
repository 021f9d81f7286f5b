#include "WebSession.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/Colour.h"
#include "engine/Random.h"

namespace parqueta::web {

namespace {

// The packed block has room for this share of a picture's pixels: a full-load
// tick changes about 1% of a 1920x1080 one.
constexpr std::size_t kPackShare = 8;
constexpr std::size_t kPackHeaderWords = 1 + 4 * Picture::kMaxChangedRects;

}  // namespace

void WebSession::FreeDeleter::operator()(void* p) const { std::free(p); }

StartStatus WebSession::Start(std::uint64_t seed, int width, int height, std::optional<RgbaView> start) {
  if (width < 1 || height < 1 || width > kMaxWebDimension || height > kMaxWebDimension) {
    return StartStatus::BadSize;
  }
  if (start &&
      (start->bytes == nullptr || start->width < 1 || start->height < 1 || start->width > kMaxWebDimension ||
       start->height > kMaxWebDimension || start->stride < static_cast<std::size_t>(start->width) * 4)) {
    return StartStatus::BadStart;
  }

  // The new pictures are made before the old ones go, so that a size that does
  // not fit leaves the page its picture to go on with (and to start the next
  // size from).
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::unique_ptr<Pixel[], FreeDeleter> pixels(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
  std::unique_ptr<std::uint32_t[], FreeDeleter> rgba(
      static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t))));
  const std::size_t packRoom = count / kPackShare;
  std::unique_ptr<std::uint32_t[], FreeDeleter> packed(
      static_cast<std::uint32_t*>(std::malloc((kPackHeaderWords + packRoom) * sizeof(std::uint32_t))));
  if (!pixels || !rgba || !packed) return StartStatus::OutOfMemory;
  picture_.reset();
  pixels_ = std::move(pixels);
  rgba_ = std::move(rgba);
  packed_ = std::move(packed);
  packRoom_ = packRoom;
  picture_ = std::make_unique<Picture>(width, height, pixels_.get(), width);

  // The renderer's order: the start picture first, then the seed and the set-up.
  if (start) CopyStart(*start);
  picture_->MarkChanged(picture_->Bounds());  // the black around it is new too
  Randomize(seed);
  engine_ = PatternEngine();
  engine_.SetUp(width);
  return StartStatus::Ok;
}

void WebSession::CopyStart(const RgbaView& start) {
  const int width = std::min(start.width, picture_->Width());
  const int height = std::min(start.height, picture_->Height());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = start.bytes + static_cast<std::size_t>(y) * start.stride;
    Pixel* to = picture_->Row(y);
    for (int x = 0; x < width; ++x, from += 4) to[x] = MakePixel(from[0], from[1], from[2]);
  }
}

void WebSession::Tick(std::uint32_t count) {
  if (!picture_) return;
  for (std::uint32_t i = 0; i < count; ++i) engine_.Tick(*picture_);
}

void WebSession::ConvertArea(const Rect& area) {
  const auto width = static_cast<std::size_t>(picture_->Width());
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* from = picture_->Row(y);
    std::uint32_t* to = rgba_.get() + static_cast<std::size_t>(y) * width;
    // Read as little-endian words, the canvas's R, G, B, A bytes are a colour in
    // the saver's red-lowest layout with the alpha byte on top.
    for (int x = area.left; x < area.right; ++x) to[x] = ColourFromPixel(from[x]) | 0xFF000000u;
  }
}

void WebSession::ConvertRows(int top, int bottom) {
  if (!picture_) return;
  const int from = std::clamp(top, 0, picture_->Height());
  const int to = std::clamp(bottom, from, picture_->Height());
  ConvertArea(Rect{0, from, picture_->Width(), to});
}

void WebSession::ForgetChanges() {
  if (picture_) picture_->ForgetChanges();
}

std::size_t WebSession::CollectChanges() {
  if (!picture_) return 0;
  const auto changed = picture_->ChangedRects();
  const std::size_t count = std::min(changed.size(), changes_.size());
  for (std::size_t i = 0; i < count; ++i) {
    changes_[i] = changed[i];
    ConvertArea(changed[i]);
  }
  picture_->ForgetChanges();
  return count;
}

std::int32_t WebSession::PackChanges() {
  const std::size_t count = CollectChanges();
  if (count == 0) return 0;
  std::size_t pixels = 0;
  for (std::size_t i = 0; i < count; ++i) pixels += static_cast<std::size_t>(changes_[i].Area());
  if (pixels > packRoom_) return -1;

  std::uint32_t* out = packed_.get();
  *out++ = static_cast<std::uint32_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Rect& r = changes_[i];
    for (const int edge : {r.left, r.top, r.right, r.bottom}) *out++ = static_cast<std::uint32_t>(edge);
  }
  const auto width = static_cast<std::size_t>(picture_->Width());
  for (std::size_t i = 0; i < count; ++i) {
    const Rect& r = changes_[i];
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* row = rgba_.get() + static_cast<std::size_t>(y) * width;
      out = std::copy(row + r.left, row + r.right, out);
    }
  }
  return static_cast<std::int32_t>(out - packed_.get());
}

}  // namespace parqueta::web
