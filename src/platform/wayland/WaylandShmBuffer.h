#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>

#include "WaylandAreaList.h"
#include "WaylandHandles.h"
#include "common/Result.h"

namespace parqueta::wayland {

// A wl_buffer over memory shared with the compositor (a sealed memfd, mapped
// here). The compositor holds it from the commit that shows it until it
// releases it; only a free buffer may be written.
class ShmBuffer {
 public:
  // Fails, saying why, when the memory cannot be had or the size is too large
  // for one wl_shm pool.
  static Result<std::unique_ptr<ShmBuffer>> Create(wl_shm* shm, int width, int height, int stride,
                                                   std::uint32_t format);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Handle() const { return buffer_.get(); }
  std::uint8_t* Data() const { return data_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }

  bool Busy() const { return busy_; }
  // Just committed: the compositor has it until it says otherwise.
  void MarkBusy() { busy_ = true; }
  // Called when the compositor lets the buffer go.
  void OnRelease(void (*callback)(void* data), void* data) {
    releaseCallback_ = callback;
    releaseData_ = data;
  }

  // The areas the picture changed since this buffer last took them.
  AreaList& Stale() { return stale_; }

 private:
  ShmBuffer() = default;
  static void Released(void* data, wl_buffer* buffer);

  UniqueBuffer buffer_;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  bool busy_ = false;
  void (*releaseCallback_)(void*) = nullptr;
  void* releaseData_ = nullptr;
  AreaList stale_;
};

}  // namespace parqueta::wayland
