#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>

#include "WaylandHandles.h"
#include "WaylandOutputTransform.h"
#include "shell/SaverSurface.h"

namespace parqueta::wayland {

// One wl_output as the compositor describes it. It is ready once the first
// "done" has come; it is gone once the compositor has withdrawn its global.
class WaylandOutput {
 public:
  WaylandOutput(wl_registry* registry, std::uint32_t globalName, std::uint32_t version);
  WaylandOutput(const WaylandOutput&) = delete;
  WaylandOutput& operator=(const WaylandOutput&) = delete;

  wl_output* Handle() const { return output_.get(); }
  std::uint32_t GlobalName() const { return globalName_; }
  const std::string& Name() const { return name_; }
  int Scale() const { return scale_; }
  // How the output turns what it shows into its buffer (a wl_output transform).
  std::uint32_t Transform() const { return transform_; }
  // The current mode's pixels as the user sees them (turned); 0x0 until the
  // compositor has told the mode.
  SurfaceSize Pixels() const { return TransformedSize(mode_, transform_); }
  bool Ready() const { return ready_; }
  bool Gone() const { return !output_; }
  // The scale, transform or mode changed since the last call (a surface on it
  // needs other buffers).
  bool TakeChanged() { return std::exchange(changed_, false); }

  // The compositor withdrew the output: the object is let go at once.
  void Withdraw() { output_.reset(); }

 private:
  static const wl_output_listener kListener;

  UniqueOutput output_;
  std::uint32_t globalName_;
  std::string name_;
  int scale_ = 1;
  int pendingScale_ = 1;
  std::uint32_t transform_ = WL_OUTPUT_TRANSFORM_NORMAL;
  std::uint32_t pendingTransform_ = WL_OUTPUT_TRANSFORM_NORMAL;
  SurfaceSize mode_;
  SurfaceSize pendingMode_;
  bool ready_ = false;
  bool changed_ = false;
};

}  // namespace parqueta::wayland
