#pragma once

#include "Image.h"

namespace parqueta {

// The image drawn at another size, smoothly: each new pixel blends the four
// source pixels nearest its centre (bilinear). The same size gives the same
// pixels. An empty image or size gives an empty image.
Image ResizeImage(const Image& source, int width, int height);

}  // namespace parqueta
