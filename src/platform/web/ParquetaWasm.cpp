// The module's C interface for the page (web/parqueta.js), over one WebSession.
//
// A page calls _initialize once, then parqueta_start, then in turn
// parqueta_tick and parqueta_collect, and reads the picture through
// parqueta_rgba (width * height * 4 bytes, rows from the top) and the changed
// areas through parqueta_changes (left, top, right, bottom as int32 each, right
// and bottom exclusive). Pointers stay valid until the next parqueta_start; the
// memory's buffer may be replaced when it grows, so views on it are made afresh
// after every start.

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "WebSession.h"

#define PARQUETA_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

parqueta::web::WebSession& Session() {
  static parqueta::web::WebSession session;
  return session;
}

static_assert(sizeof(parqueta::Rect) == 4 * sizeof(std::int32_t), "rects are read as four int32");

}  // namespace

// Room for a start picture the page copies in before parqueta_start; 0 when the
// memory cannot grow that far.
PARQUETA_EXPORT(parqueta_alloc) void* parqueta_alloc(std::uint32_t bytes) { return std::malloc(bytes); }
PARQUETA_EXPORT(parqueta_free) void parqueta_free(void* p) { std::free(p); }

// The seed in two 32-bit halves (JavaScript numbers cannot carry 64 bits). The
// start picture is optional (a null pointer): RGBA, startWidth * 4 bytes a row.
// Returns a StartStatus: 0 when the picture is ready.
PARQUETA_EXPORT(parqueta_start)
std::int32_t parqueta_start(std::uint32_t seedLow, std::uint32_t seedHigh, std::int32_t width,
                            std::int32_t height, const std::uint8_t* start, std::int32_t startWidth,
                            std::int32_t startHeight) {
  std::optional<parqueta::web::RgbaView> startView;
  if (start != nullptr) {
    startView = parqueta::web::RgbaView{start, startWidth, startHeight,
                                        static_cast<std::size_t>(startWidth < 0 ? 0 : startWidth) * 4};
  }
  const std::uint64_t seed = (std::uint64_t{seedHigh} << 32) | seedLow;
  return static_cast<std::int32_t>(Session().Start(seed, width, height, startView));
}

PARQUETA_EXPORT(parqueta_tick) void parqueta_tick(std::uint32_t count) { Session().Tick(count); }

// Converts the areas changed since the last call into the RGBA copy and returns
// how many there are.
PARQUETA_EXPORT(parqueta_collect) std::uint32_t parqueta_collect() {
  return static_cast<std::uint32_t>(Session().CollectChanges());
}

// A still's picture, shown once a band at a time: converts rows [top, bottom)
// into the RGBA copy; then drops the changed areas left to collect.
PARQUETA_EXPORT(parqueta_convert_rows) void parqueta_convert_rows(std::int32_t top, std::int32_t bottom) {
  Session().ConvertRows(top, bottom);
}
PARQUETA_EXPORT(parqueta_forget_changes) void parqueta_forget_changes() { Session().ForgetChanges(); }

// For a worker that draws the picture: collects the changed areas and packs
// them with their pixels into one block at parqueta_packed (see
// WebSession::PackChanges). Returns its length in words, 0 when nothing
// changed, -1 when they do not fit (then the whole of parqueta_rgba is new).
PARQUETA_EXPORT(parqueta_pack_changes) std::int32_t parqueta_pack_changes() { return Session().PackChanges(); }
PARQUETA_EXPORT(parqueta_packed) const std::uint32_t* parqueta_packed() { return Session().Packed(); }

PARQUETA_EXPORT(parqueta_changes) const parqueta::Rect* parqueta_changes() { return Session().Changes(); }
PARQUETA_EXPORT(parqueta_rgba) const std::uint8_t* parqueta_rgba() { return Session().Rgba(); }
PARQUETA_EXPORT(parqueta_width) std::int32_t parqueta_width() { return Session().Width(); }
PARQUETA_EXPORT(parqueta_height) std::int32_t parqueta_height() { return Session().Height(); }
