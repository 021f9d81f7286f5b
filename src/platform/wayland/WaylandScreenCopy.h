#pragma once

#include "common/Result.h"
#include "engine/Picture.h"

namespace parqueta::wayland {

class WaylandApplication;
class WaylandOutput;

// Fills the picture with what the output shows now, without the pointer, through
// the compositor's wlr-screencopy. Fails, saying why, where the compositor offers
// none, refuses, answers in a pixel format it cannot read, or takes longer than
// two seconds; the picture is then left as it was.
Outcome CopyOutputInto(WaylandApplication& application, const WaylandOutput& output, Picture& picture);

}  // namespace parqueta::wayland
