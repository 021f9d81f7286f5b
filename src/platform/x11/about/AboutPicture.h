#pragma once

#include <X11/Xlib.h>

#include "platform/x11/X11Handles.h"

namespace parqueta::x11 {

// Makes a pixmap of the About box's built-in sample picture, drawn smoothly at
// pictureWidth x pictureHeight, for the screen's default visual; an empty one
// (the picture stays blank) when the picture cannot be read or the visual has
// no direct RGB pixels.
UniquePixmap MakeAboutSamplePixmap(Display* display, int screen, int pictureWidth, int pictureHeight);

}  // namespace parqueta::x11
