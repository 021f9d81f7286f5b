// tick_pace: how often a saver window's tick comes when each tick arms the
// next one 40 ms after it ends, as TFormMain does: with SetTimer, whose ticks
// land on the system timer's steps, and with the saver's TickTimer waited on
// beside the messages. Prints the mean, least and greatest interval of each.
//
//   tick_pace.exe [TICKS]      (default 100)
//
// Built in the Windows trees (build/win64/bench/win32/tick_pace.exe); run it on
// Windows, or under Wine (wine tick_pace.exe), which needs no display for it.
// Wine's SetTimer keeps to the millisecond, so only Windows shows the 46.9 ms.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "platform/win32/TickTimer.h"

namespace {

constexpr unsigned kIntervalMs = 40;

double NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency);
}

void Report(const char* what, const std::vector<double>& intervals) {
  const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / static_cast<double>(intervals.size());
  const auto [least, greatest] = std::minmax_element(intervals.begin(), intervals.end());
  std::printf("%-12s ticks=%zu mean=%.2f ms min=%.2f ms max=%.2f ms\n", what, intervals.size(), mean, *least,
              *greatest);
}

// SetTimer re-armed after each tick, as the saver did (a thread timer: the same
// system timer, no window needed).
std::vector<double> WithSetTimer(int ticks) {
  std::vector<double> intervals;
  double last = NowMs();
  UINT_PTR timer = SetTimer(nullptr, 0, kIntervalMs, nullptr);
  MSG message;
  while (static_cast<int>(intervals.size()) < ticks && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message != WM_TIMER || message.wParam != timer) {
      DispatchMessageW(&message);
      continue;
    }
    KillTimer(nullptr, timer);
    intervals.push_back(NowMs() - last);
    last = NowMs();
    timer = SetTimer(nullptr, 0, kIntervalMs, nullptr);
  }
  KillTimer(nullptr, timer);
  return intervals;
}

// The saver's TickTimer, waited on beside the messages as its message loop does.
std::vector<double> WithTickTimer(int ticks) {
  parqueta::win32::TickTimer timer;
  std::vector<double> intervals;
  double last = NowMs();
  timer.Arm(kIntervalMs);
  while (static_cast<int>(intervals.size()) < ticks) {
    const HANDLE handle = timer.Handle();
    const DWORD woken = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) {
      timer.Fired();
      intervals.push_back(NowMs() - last);
      last = NowMs();
      timer.Arm(kIntervalMs);
      continue;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return intervals;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  Report("SetTimer", WithSetTimer(ticks));
  Report("TickTimer", WithTickTimer(ticks));
  return 0;
}
