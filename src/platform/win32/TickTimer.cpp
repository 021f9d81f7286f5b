#include "TickTimer.h"

namespace parqueta::win32 {

namespace {
// Windows 10 1803 and later; older headers lack the name.
constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
}  // namespace

TickTimer::TickTimer() {
  timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
  if (!timer_) timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
}

bool TickTimer::Arm(unsigned milliseconds) {
  if (!timer_) return false;
  LARGE_INTEGER due;
  due.QuadPart = -10000LL * milliseconds;  // relative, in 100 ns units
  armed_ = SetWaitableTimer(timer_.Get(), &due, 0, nullptr, nullptr, FALSE) != 0;
  return armed_;
}

void TickTimer::Cancel() {
  if (timer_) CancelWaitableTimer(timer_.Get());
  armed_ = false;
}

}  // namespace parqueta::win32
