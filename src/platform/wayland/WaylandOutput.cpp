/*
 * Follows one wl_output and publishes its state in whole steps. Geometry, mode and scale events
 * write only the pending fields; the done event compares them with the published ones, copies them
 * over and marks the output ready. Readers therefore never see a new scale beside an old mode.
 */
#include "WaylandOutput.h"

#include <algorithm>

namespace parqueta::wayland {

namespace {
// Version 4 names the output; 3 has release.
constexpr std::uint32_t kMaxOutputVersion = 4;
}  // namespace

const wl_output_listener WaylandOutput::kListener = {
    .geometry =
        [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t transform) {
          static_cast<WaylandOutput*>(data)->pendingTransform_ = static_cast<std::uint32_t>(transform);
        },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
          // An output may list several modes; those without the current flag are ignored.
          if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<WaylandOutput*>(data)->pendingMode_ = {width, height};
        },
    .done =
        [](void* data, wl_output*) {
          auto* self = static_cast<WaylandOutput*>(data);
          // Must run before the copies below, which make both sides equal. A scale going from 1 to
          // 2 sets changed_, while 1 to 2 and back to 1 before done does not. The first done only
          // makes the output ready and reports no change.
          if (self->ready_ && (self->pendingScale_ != self->scale_ || self->pendingTransform_ != self->transform_ ||
                               self->pendingMode_ != self->mode_)) {
            self->changed_ = true;
          }
          self->scale_ = self->pendingScale_;
          self->transform_ = self->pendingTransform_;
          self->mode_ = self->pendingMode_;
          self->ready_ = true;
        },
    .scale = [](void* data, wl_output*,
                std::int32_t factor) { static_cast<WaylandOutput*>(data)->pendingScale_ = std::max(1, factor); },
    .name = [](void* data, wl_output*, const char* name) { static_cast<WaylandOutput*>(data)->name_ = name; },
    .description = [](void*, wl_output*, const char*) {},
};

// Binds at the lower of the two versions: an offer of 5 gives 4, the newest this listener has
// handlers for, and an offer of 2 stays 2.
WaylandOutput::WaylandOutput(wl_registry* registry, std::uint32_t globalName, std::uint32_t version)
    : output_(static_cast<wl_output*>(wl_registry_bind(registry, globalName, &wl_output_interface,
                                                       std::min(version, kMaxOutputVersion)))),
      globalName_(globalName) {
  wl_output_add_listener(output_.get(), &kListener, this);
}

}  // namespace parqueta::wayland
