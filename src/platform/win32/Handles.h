/*
 * Ties the release of Win32 handles to C++ scope. Owned takes its empty value and closing call
 * from a traits type, so one template serves four kinds of handle, while WindowDc and Selection
 * undo a GetDC and a SelectObject. A Selection must end before the Owned holding its DC or its
 * object does, since GDI does not delete a bitmap that is still selected.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace parqueta::win32 {

// Owns one OS handle and gives it back to the system exactly once.
template <typename Handle, typename Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
  Owned& operator=(Owned&& other) noexcept {
    // Without this test a self-move would close the handle and leave the object empty.
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Traits::Invalid());
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }
  // The old handle is closed before the new one is stored, so the argument must not be the handle
  // already held.
  void Reset(Handle handle = Traits::Invalid()) {
    if (handle_ != Traits::Invalid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

struct KernelHandleTraits {
  // Null alone counts as empty: an INVALID_HANDLE_VALUE must be caught before it is wrapped.
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  static HDC Invalid() { return nullptr; }
  static void Close(HDC h) { DeleteDC(h); }
};
struct WindowTraits {
  static HWND Invalid() { return nullptr; }
  // DestroyWindow works only on the thread that created the window, so the owner must be destroyed
  // there too.
  static void Close(HWND h) { DestroyWindow(h); }
};

using UniqueHandle = Owned<HANDLE, KernelHandleTraits>;
using UniqueGdiObject = Owned<HGDIOBJ, GdiObjectTraits>;
using UniqueMemoryDc = Owned<HDC, MemoryDcTraits>;
using UniqueWindow = Owned<HWND, WindowTraits>;

// A window's (or the screen's) device context, released when it goes.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back when it goes.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, previous_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace parqueta::win32
