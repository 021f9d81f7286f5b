#include "SaverLoop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace parqueta::linux {

namespace {

// No wait lasts longer than this, whatever is asked: a lost wake-up costs a
// few seconds, never a hang.
constexpr auto kLongestSleep = std::chrono::seconds(5);

int SleepMilliseconds(std::optional<Clock::time_point> wakeAt) {
  const Clock::time_point now = Clock::now();
  const Clock::time_point until = std::min(wakeAt.value_or(now + kLongestSleep), now + kLongestSleep);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
  return static_cast<int>(std::max<long long>(wait.count(), 0));
}

}  // namespace

TickTimer::TickTimer(SaverLoop& loop, std::function<void()> tick) : loop_(loop), tick_(std::move(tick)) {
  loop_.timers_.push_back(this);
}

TickTimer::~TickTimer() { std::erase(loop_.timers_, this); }

void TickTimer::Start(std::chrono::milliseconds interval) {
  running_ = true;
  due_ = Clock::now() + interval;
}

std::optional<Clock::time_point> SaverLoop::NextDue() const {
  std::optional<Clock::time_point> next;
  for (const TickTimer* timer : timers_) {
    if (timer->running_ && (!next || timer->due_ < *next)) next = timer->due_;
  }
  return next;
}

void SaverLoop::RunDueTimers(const std::function<bool()>& done) {
  const Clock::time_point now = Clock::now();
  // The timers due now, taken first: a tick may end the program, which takes
  // windows and their timers away. The list is kept, so a wake-up allocates nothing.
  due_.clear();
  for (TickTimer* timer : timers_) {
    if (timer->Due(now)) due_.push_back(timer);
  }
  for (TickTimer* timer : due_) {
    if (done() || std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    timer->running_ = false;
    timer->tick_();
  }
}

SaverLoop::Ended SaverLoop::Run(LoopConnection& connection, const std::function<bool()>& done,
                                const std::function<void()>& betweenEvents,
                                std::optional<Clock::time_point> deadline) {
  for (;;) {
    if (signals_.Raised()) return Ended::Signalled;
    if (!connection.DispatchPending()) return Ended::ConnectionLost;
    if (done()) return Ended::Done;
    if (betweenEvents) betweenEvents();
    if (done()) return Ended::Done;
    RunDueTimers(done);
    if (done()) return Ended::Done;
    if (deadline && Clock::now() >= *deadline) return Ended::TimedOut;

    const LoopConnection::Readiness readiness = connection.PrepareToSleep();
    if (readiness == LoopConnection::Readiness::Broken) return Ended::ConnectionLost;
    if (readiness == LoopConnection::Readiness::EventsWaiting) continue;
    std::optional<Clock::time_point> wakeAt = NextDue();
    if (deadline && (!wakeAt || *deadline < *wakeAt)) wakeAt = deadline;
    const bool unsent = readiness == LoopConnection::Readiness::SleepUnsent;
    pollfd fds[2] = {{connection.Fd(), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                     {signals_.ReadEnd(), POLLIN, 0}};
    const int polled = poll(fds, signals_.ReadEnd() >= 0 ? 2 : 1, SleepMilliseconds(wakeAt));
    const bool pollFailed = polled < 0 && errno != EINTR;
    const bool readable = polled > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    // Always finished: a read announced and never read or given up would
    // stall every other reader of the connection.
    if (!connection.FinishSleep(readable) || pollFailed) return Ended::ConnectionLost;
  }
}

}  // namespace parqueta::linux
