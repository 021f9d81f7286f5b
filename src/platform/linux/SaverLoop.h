#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "SignalPipe.h"

namespace parqueta::linux {

using Clock = std::chrono::steady_clock;

// A display connection as the loop drives it: X11's and Wayland's
// applications each give one. The loop knows nothing of their events.
class LoopConnection {
 public:
  virtual ~LoopConnection() = default;

  // What the connection needs before the loop sleeps.
  enum class Readiness {
    Broken,         // the connection is gone: nothing more can be drawn
    EventsWaiting,  // events were read or handled meanwhile: look again before sleeping
    Sleep,          // everything is sent; wake when the socket has data
    SleepUnsent,    // the socket was full; wake when it can take the rest too
  };

  virtual int Fd() const = 0;
  // Handles every event read so far; false when the connection broke.
  virtual bool DispatchPending() = 0;
  // Sends what is queued and makes ready to read (Wayland announces its read here).
  virtual Readiness PrepareToSleep() = 0;
  // After the sleep: reads what came when the socket had data, else gives
  // up the announced read. False when the connection broke.
  virtual bool FinishSleep(bool readable) = 0;
};

class TickTimer;

// The one event loop of the Linux saver, whichever the display system: it
// waits on the display connection and the signal pipe, runs the windows'
// timers when they fall due, and never waits longer than it was told to. A
// window's timer is restarted by its tick, so each tick comes a full interval
// after the previous one ended.
class SaverLoop {
 public:
  // The signal pipe is made first, so a SIGTERM during a slow start still ends
  // the program cleanly.
  SaverLoop() = default;
  SaverLoop(const SaverLoop&) = delete;
  SaverLoop& operator=(const SaverLoop&) = delete;

  enum class Ended {
    Done,            // what the caller waited for came
    Signalled,       // SIGTERM, SIGINT or SIGHUP
    ConnectionLost,  // the display connection broke
    TimedOut,        // the deadline passed first
  };

  // Runs until done() holds (asked after every event, timer and wake-up), a
  // signal comes, the connection breaks or the deadline passes. betweenEvents
  // runs after events are handled and before each sleep: there a platform may
  // add or remove windows, never inside one of its own callbacks.
  Ended Run(LoopConnection& connection, const std::function<bool()>& done,
            const std::function<void()>& betweenEvents = {}, std::optional<Clock::time_point> deadline = {});

  const SignalPipe& Signals() const { return signals_; }

 private:
  friend class TickTimer;
  void RunDueTimers(const std::function<bool()>& done);
  std::optional<Clock::time_point> NextDue() const;

  SignalPipe signals_;
  std::vector<TickTimer*> timers_;
  std::vector<TickTimer*> due_;
};

// A window's repeating timer on the loop: due one interval after it was
// started; the tick it calls starts it again when it is done.
class TickTimer {
 public:
  TickTimer(SaverLoop& loop, std::function<void()> tick);
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  void Start(std::chrono::milliseconds interval);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  bool Due(Clock::time_point now) const { return running_ && due_ <= now; }
  Clock::time_point DueAt() const { return due_; }

 private:
  friend class SaverLoop;
  SaverLoop& loop_;
  std::function<void()> tick_;
  bool running_ = false;
  Clock::time_point due_{};
};

}  // namespace parqueta::linux
