#include "DibPicture.h"

namespace parqueta::win32 {

std::unique_ptr<DibPicture> DibPicture::Create(int width, int height) {
  std::unique_ptr<DibPicture> dib(new DibPicture());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, so row 0 is the top row
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dib->bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  dib->dc_.Reset(CreateCompatibleDC(nullptr));
  if (!dib->bitmap_ || !dib->dc_ || bits == nullptr) return nullptr;
  dib->previousBitmap_ = SelectObject(dib->dc_.Get(), dib->bitmap_.Get());
  dib->picture_ = std::make_unique<Picture>(width, height, static_cast<Pixel*>(bits), width);
  return dib;
}

DibPicture::~DibPicture() {
  // The bitmap must leave the DC before either is deleted.
  if (previousBitmap_ != nullptr) SelectObject(dc_.Get(), previousBitmap_);
}

}  // namespace parqueta::win32
