// The Linux event loop: what ends it, how its timers are paced, and that a read
// it announced is always finished.
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/linux/SaverLoop.h"

namespace parqueta::linux {
namespace {

using namespace std::chrono_literals;

// A connection over a pipe: readable when the test writes to it. It records
// the loop's calls so a test can check each announced read was finished.
class PipeConnection : public LoopConnection {
 public:
  PipeConnection() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    readEnd = ends[0];
    writeEnd = ends[1];
  }
  ~PipeConnection() override {
    close(readEnd);
    close(writeEnd);
  }

  int readEnd = -1;
  int writeEnd = -1;
  Readiness readiness = Readiness::Sleep;
  bool broken = false;
  int prepared = 0;
  int finished = 0;
  int reads = 0;

  int Fd() const override { return readEnd; }
  bool DispatchPending() override { return !broken; }
  Readiness PrepareToSleep() override {
    if (readiness == Readiness::Sleep || readiness == Readiness::SleepUnsent) ++prepared;
    return readiness;
  }
  bool FinishSleep(bool readable) override {
    ++finished;
    if (readable) {
      char byte;
      if (read(readEnd, &byte, 1) == 1) ++reads;
    }
    return !broken;
  }
};

TEST(LinuxSaverLoop, EndsForWhatItWaitsForADeadlineASignalOrALostConnection) {
  {
    SaverLoop loop;
    PipeConnection connection;
    const auto started = Clock::now();
    EXPECT_EQ(loop.Run(connection, [] { return false; }, {}, Clock::now() + 30ms), SaverLoop::Ended::TimedOut);
    EXPECT_GE(Clock::now() - started, 30ms);
    EXPECT_EQ(connection.prepared, connection.finished) << "every announced read is finished";
  }
  {
    SaverLoop loop;
    PipeConnection connection;
    int wakes = 0;
    // The third wake-up from the socket is what it waits for.
    const auto done = [&] { return connection.reads >= 3; };
    const auto between = [&] {
      ++wakes;
      if (connection.reads < 3) {
        EXPECT_EQ(write(connection.writeEnd, "x", 1), 1);
      }
    };
    EXPECT_EQ(loop.Run(connection, done, between, Clock::now() + 5s), SaverLoop::Ended::Done);
    EXPECT_EQ(connection.reads, 3);
  }
  {
    SaverLoop loop;
    PipeConnection connection;
    connection.broken = true;
    EXPECT_EQ(loop.Run(connection, [] { return false; }), SaverLoop::Ended::ConnectionLost);
  }
  {
    SaverLoop loop;
    PipeConnection connection;
    connection.readiness = LoopConnection::Readiness::Broken;
    EXPECT_EQ(loop.Run(connection, [] { return false; }), SaverLoop::Ended::ConnectionLost);
  }
  {
    SaverLoop loop;
    PipeConnection connection;
    // A signal in the middle of a long sleep ends the loop at once.
    TickTimer raiser(loop, [] { std::raise(SIGTERM); });
    raiser.Start(10ms);
    const auto started = Clock::now();
    EXPECT_EQ(loop.Run(connection, [] { return false; }, {}, Clock::now() + 10s), SaverLoop::Ended::Signalled);
    EXPECT_LT(Clock::now() - started, 5s);
  }
}

TEST(LinuxSaverLoop, ATimerIsDueAFullIntervalAfterItsTickEnded) {
  SaverLoop loop;
  PipeConnection connection;
  std::vector<Clock::time_point> starts;
  std::vector<Clock::time_point> ends;
  TickTimer* self = nullptr;
  TickTimer timer(loop, [&] {
    starts.push_back(Clock::now());
    std::this_thread::sleep_for(15ms);  // a slow tick
    ends.push_back(Clock::now());
    self->Start(20ms);
  });
  self = &timer;
  timer.Start(20ms);
  EXPECT_EQ(loop.Run(connection, [&] { return ends.size() >= 4; }, {}, Clock::now() + 5s), SaverLoop::Ended::Done);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - ends[i - 1], 20ms) << "tick " << i << " came before a full interval after the last";
  }
}

TEST(LinuxSaverLoop, AStoppedTimerAndOneGoneAreNotCalled) {
  SaverLoop loop;
  PipeConnection connection;
  int stoppedCalls = 0;
  int goneCalls = 0;
  TickTimer stopped(loop, [&] { ++stoppedCalls; });
  stopped.Start(1ms);
  stopped.Stop();
  std::unique_ptr<TickTimer> gone;
  // A tick that takes another window (and its timer) away, as a monitor's
  // going does, while that timer is due too.
  TickTimer remover(loop, [&] { gone.reset(); });
  remover.Start(0ms);
  gone = std::make_unique<TickTimer>(loop, [&] { ++goneCalls; });
  gone->Start(1ms);
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(loop.Run(connection, [] { return false; }, {}, Clock::now() + 30ms), SaverLoop::Ended::TimedOut);
  EXPECT_EQ(stoppedCalls, 0);
  EXPECT_EQ(goneCalls, 0);
}

}  // namespace
}  // namespace parqueta::linux
