/*
 * Makes pixel memory that this process and the compositor both map, wrapped in a wl_buffer. Create
 * checks the size, reserves and seals the memory, maps it and only then tells the compositor; a
 * failure on the way returns a text and leaves nothing behind. Afterwards MarkBusy and the release
 * event pass the buffer back and forth.
 */
#include "WaylandShmBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace parqueta::wayland {

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

// Busy is cleared before the callback runs, because the callback may look for a free buffer at
// once, as WaylandSurface::Present does.
void ShmBuffer::Released(void* data, wl_buffer*) {
  auto* self = static_cast<ShmBuffer*>(data);
  self->busy_ = false;
  if (self->releaseCallback_ != nullptr) self->releaseCallback_(self->releaseData_);
}

Result<std::unique_ptr<ShmBuffer>> ShmBuffer::Create(wl_shm* shm, int width, int height, int stride,
                                                     std::uint32_t format) {
  using Made = Result<std::unique_ptr<ShmBuffer>>;
  // Computed in 64 bits, as the product can exceed an int: a stride of 40000 with 60000 rows is
  // 2,400,000,000 bytes, above the INT32_MAX a pool can hold.
  const long long bytes = static_cast<long long>(stride) * height;
  if (width <= 0 || height <= 0 || stride < 4 * width || bytes > INT32_MAX) {
    return Made::Fail("a " + SizeText(width, height) + " picture is too large for a shared-memory buffer");
  }
  const auto size = static_cast<std::size_t>(bytes);
  UniqueFd fd(memfd_create("parqueta-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) return Made::Fail(std::string("cannot make shared memory for the picture: ") + std::strerror(errno));
  int error = 0;
  do {
    // Sets the file's size and reserves its pages now, so a shortage is an error here and not a
    // crash on a later write. It returns the error instead of setting errno.
    error = posix_fallocate(fd.Get(), 0, static_cast<off_t>(size));
  } while (error == EINTR);
  if (error != 0) {
    return Made::Fail("cannot make " + std::to_string(size) + " bytes of shared memory for a " +
                      SizeText(width, height) + " picture: " + std::strerror(error));
  }
  // The compositor maps it too: it must never shrink under it.
  fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (mapped == MAP_FAILED) {
    return Made::Fail(std::string("cannot map the picture's shared memory: ") + std::strerror(errno));
  }
  std::unique_ptr<ShmBuffer> made(new ShmBuffer);
  made->data_ = static_cast<std::uint8_t*>(mapped);
  made->size_ = size;
  made->width_ = width;
  made->height_ = height;
  made->stride_ = stride;
  // The buffer keeps the memory alive on the compositor's side; the pool and
  // our descriptor are not needed once it exists.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(size));
  made->buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, stride, format));
  wl_shm_pool_destroy(pool);
  static const wl_buffer_listener listener = {.release = &ShmBuffer::Released};
  // The listener keeps the object's own address, which stays the same when the unique_ptr is moved
  // out.
  wl_buffer_add_listener(made->buffer_.get(), &listener, made.get());
  return Made::Ok(std::move(made));
}

// The wl_buffer goes first, so no release event can reach this object once its memory is unmapped.
ShmBuffer::~ShmBuffer() {
  buffer_.reset();
  if (data_ != nullptr) munmap(data_, size_);
}

}  // namespace parqueta::wayland
