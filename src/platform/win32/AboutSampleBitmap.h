#pragma once

#include <windows.h>

#include "Handles.h"

namespace parqueta::win32 {

// The About box's sample picture from the resources, drawn at that size
// smoothly (its design size at 96 dpi gives its own pixels); null when it
// cannot be loaded or made.
UniqueGdiObject LoadSampleBitmap(HINSTANCE instance, int width, int height);

}  // namespace parqueta::win32
