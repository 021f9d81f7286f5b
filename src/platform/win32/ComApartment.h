#pragma once

#include <objbase.h>

namespace parqueta::win32 {

// The calling thread in a single-threaded COM apartment while this lives: some
// mail and browser handlers that ShellExecuteW starts need one.
class ComApartment {
 public:
  ComApartment()
      : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  // Only a successful CoInitializeEx (S_FALSE included) is balanced.
  ~ComApartment() {
    if (joined_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool joined_;
};

}  // namespace parqueta::win32
