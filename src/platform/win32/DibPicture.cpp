#include "DibPicture.h"

#include <cstdint>
#include <limits>
#include <string>

#include "Text.h"

namespace parqueta::win32 {

namespace {

using Made = Result<std::unique_ptr<DibPicture>>;

Made Failure(int width, int height, const std::string& reason) {
  return Made::Fail("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                    " picture of the screen: " + reason);
}

// GDI keeps a bitmap's size in bytes as a signed 32-bit number.
constexpr std::int64_t kMaxBitmapBytes = std::numeric_limits<std::int32_t>::max();

}  // namespace

Made DibPicture::Create(int width, int height) {
  if (width < 1 || height < 1) return Failure(width, height, "a picture needs at least one pixel each way");
  if (std::int64_t{width} * height * std::int64_t{sizeof(Pixel)} > kMaxBitmapBytes) {
    return Failure(width, height, "larger than a Windows bitmap can be");
  }
  std::unique_ptr<DibPicture> dib(new DibPicture());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, so row 0 is the top row
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  SetLastError(ERROR_SUCCESS);
  dib->bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib->bitmap_ || bits == nullptr) {
    const DWORD error = GetLastError();
    return Failure(width, height,
                   error != ERROR_SUCCESS ? SystemErrorText(error) : "the system has no memory for it");
  }
  SetLastError(ERROR_SUCCESS);
  dib->dc_.Reset(CreateCompatibleDC(nullptr));
  if (!dib->dc_) {
    const DWORD error = GetLastError();
    return Failure(width, height,
                   error != ERROR_SUCCESS ? SystemErrorText(error) : "the system has no device context for it");
  }
  dib->previousBitmap_ = SelectObject(dib->dc_.Get(), dib->bitmap_.Get());
  dib->picture_ = std::make_unique<Picture>(width, height, static_cast<Pixel*>(bits), width);
  return Made::Ok(std::move(dib));
}

DibPicture::~DibPicture() {
  // The bitmap must leave the DC before either is deleted.
  if (previousBitmap_ != nullptr) SelectObject(dc_.Get(), previousBitmap_);
}

void DibPicture::CopyScreen(int left, int top) {
  {
    WindowDc screen(nullptr);
    BitBlt(dc_.Get(), 0, 0, picture_->Width(), picture_->Height(), screen.Get(), left, top, SRCCOPY);
  }
  // GDI may batch the copy; it must be done before the engine writes the bits.
  GdiFlush();
}

}  // namespace parqueta::win32
