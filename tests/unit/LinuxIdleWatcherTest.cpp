// The idle watcher's round against a fake source, fake inhibitors and fake
// savers: what it starts, what keeps the saver away, and how it ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <string>
#include <vector>

#include "platform/linux/idle/IdleWatcher.h"
#include "shell/ExitStatus.h"

namespace parqueta::linux {
namespace {

using namespace std::chrono_literals;

// What happens next, as the loop dispatches.
enum class Next { Idle, Break, Signal, End0, End3 };

// A pipe that stays readable, so the loop never sleeps in these tests.
class AlwaysReadable {
 public:
  // Nothing reads the byte back, so the read end stays readable until the destructor closes it.
  AlwaysReadable() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    read_ = ends[0];
    write_ = ends[1];
    EXPECT_EQ(write(write_, "x", 1), 1);
  }
  ~AlwaysReadable() {
    close(read_);
    close(write_);
  }
  int Fd() const { return read_; }

 private:
  int read_ = -1;
  int write_ = -1;
};

class FakeSource final : public IdleSource {
 public:
  // The log is shared by reference with the launcher and its savers, so one list shows the order
  // of events across all of them. It must outlive the fakes.
  FakeSource(std::vector<std::string>& log, std::deque<Next> script) : log_(log), script_(std::move(script)) {}
  std::string Describe() const override { return "the fake source"; }
  Outcome Watch(std::chrono::milliseconds idleFor) override {
    log_.push_back("watch " + std::to_string(idleFor.count()));
    // Going back to Unknown is what lets DispatchPending take the next script entry, which ties
    // each entry to one watch.
    state_ = IdleState::Unknown;
    return Outcome::Ok();
  }
  IdleState State() const override { return state_; }
  int Fd() const override { return readable_.Fd(); }
  bool DispatchPending() override {
    // Once idleness is reported the script waits for the next Watch, however often the loop
    // dispatches. With the script used up, dispatching succeeds and changes nothing.
    if (state_ != IdleState::Unknown || script_.empty()) return true;
    const Next next = script_.front();
    script_.pop_front();
    if (next == Next::Idle) state_ = IdleState::Idle;
    // The handler runs before raise returns, and the state stays Unknown, so only the signal can
    // end this wait. Outside the lifetime of a handler, SIGTERM would kill the test process.
    if (next == Next::Signal) raise(SIGTERM);
    return next != Next::Break;
  }
  Readiness PrepareToSleep() override { return Readiness::Sleep; }
  bool FinishSleep(bool) override { return true; }

 private:
  std::vector<std::string>& log_;
  std::deque<Next> script_;
  IdleState state_ = IdleState::Unknown;
  AlwaysReadable readable_;
};

class FakeInhibitors final : public IdleInhibitors {
 public:
  explicit FakeInhibitors(std::deque<bool> answers) : answers_(std::move(answers)) {}
  std::string Describe() const override { return "the fake desktop"; }
  bool Inhibited() override {
    // With no answers left, nothing inhibits, so a case with an empty list always lets the saver
    // start.
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

 private:
  std::deque<bool> answers_;
};

class FakeSaver final : public SaverProcess {
 public:
  FakeSaver(std::vector<std::string>& log, Next fate) : log_(log), fate_(fate) {}
  int Fd() const override { return readable_.Fd(); }
  bool DispatchPending() override {
    // The saver raises the signal once and does not end by itself, so it is still running when the
    // watcher has to deal with the signal. The flag keeps further dispatches from raising it
    // again.
    if (fate_ == Next::Signal && !signalled_) {
      signalled_ = true;
      raise(SIGTERM);
    }
    // An ending saver does so at its first dispatch. End0 and End3 differ only in what Status then
    // returns.
    if (fate_ == Next::End0 || fate_ == Next::End3) ended_ = true;
    return fate_ != Next::Break;
  }
  Readiness PrepareToSleep() override { return Readiness::Sleep; }
  bool FinishSleep(bool) override { return true; }
  bool Ended() const override { return ended_; }
  int Status() const override { return fate_ == Next::End3 ? 3 : 0; }
  void Stop() override {
    // Only a saver that was still running leaves this line. Stopping one that has already ended,
    // or stopping twice, logs nothing, so the expected logs show "saver stopped" just for the
    // signal case.
    if (!ended_) log_.push_back("saver stopped");
    ended_ = true;
  }

 private:
  std::vector<std::string>& log_;
  Next fate_;
  bool ended_ = false;
  bool signalled_ = false;
  AlwaysReadable readable_;
};

// Each saver's fate in turn; none left: it cannot start.
class FakeLauncher final : public SaverLauncher {
 public:
  FakeLauncher(std::vector<std::string>& log, std::deque<Next> fates) : log_(log), fates_(std::move(fates)) {}
  std::unique_ptr<SaverProcess> Launch(std::string& why) override {
    // A failed start is not logged as "saver starts"; it shows only in the reason and the null
    // result.
    if (fates_.empty()) {
      why = "no such program";
      return nullptr;
    }
    log_.push_back("saver starts");
    const Next fate = fates_.front();
    fates_.pop_front();
    return std::make_unique<FakeSaver>(log_, fate);
  }

 private:
  std::vector<std::string>& log_;
  std::deque<Next> fates_;
};

TEST(LinuxIdleWatcher, WatchesRunsTheSaverAndEndsAsTold) {
  struct Case {
    const char* what;
    std::deque<Next> source;   // one entry per watch
    std::deque<bool> inhibited;  // asked at each idleness
    std::deque<Next> savers;   // each saver's fate
    std::vector<std::string> log;
    int status;
    const char* warning;  // empty: none
  };
  // In the inhibitor case, the first Idle meets the answer true, so a new watch follows without a
  // saver. The second Idle meets false: the saver starts, ends with 0, and a third watch follows,
  // where the signal ends the run. That gives three "watch 2000" lines and one "saver starts"
  // between the last two.
  const Case cases[] = {
      {"a saver after each idleness, until a signal",
       {Next::Idle, Next::Idle, Next::Signal},
       {},
       {Next::End0, Next::End0},
       {"watch 2000", "saver starts", "watch 2000", "saver starts", "watch 2000"},
       kExitOk,
       ""},
      {"an inhibitor keeps the saver away, and it is asked again next time",
       {Next::Idle, Next::Idle, Next::Signal},
       {true, false},
       {Next::End0},
       {"watch 2000", "watch 2000", "saver starts", "watch 2000"},
       kExitOk,
       ""},
      {"a signal while the saver runs ends the saver too",
       {Next::Idle},
       {},
       {Next::Signal},
       {"watch 2000", "saver starts", "saver stopped"},
       kExitOk,
       ""},
      {"a saver that fails is said, and the watcher goes on",
       {Next::Idle, Next::Signal},
       {},
       {Next::End3},
       {"watch 2000", "saver starts", "watch 2000"},
       kExitOk,
       "the saver ended with status 3"},
      {"a saver that cannot start ends the watcher",
       {Next::Idle},
       {},
       {},
       {"watch 2000"},
       kExitFailure,
       "cannot start the saver: no such program"},
      {"a broken source ends the watcher",
       {Next::Break},
       {},
       {},
       {"watch 2000"},
       kExitFailure,
       "lost the fake source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists are declared before the fakes and the watcher, which hold references to them and
    // are destroyed first.
    std::vector<std::string> log;
    std::vector<std::string> warnings;
    FakeSource source(log, c.source);
    FakeInhibitors inhibitors(c.inhibited);
    FakeLauncher launcher(log, c.savers);
    SaverLoop loop;
    IdleWatcher watcher({source, &inhibitors, launcher, loop, nullptr,
                         [&](const std::string& line) { warnings.push_back(line); }},
                        2000ms);
    EXPECT_EQ(watcher.Run(), c.status);
    EXPECT_EQ(log, c.log);
    if (*c.warning == '\0') {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      // This has to be an ASSERT: with no warning at all, front() below would be undefined
      // behaviour.
      ASSERT_EQ(warnings.size(), 1U);
      EXPECT_EQ(warnings.front(), c.warning);
    }
  }
}

}  // namespace
}  // namespace parqueta::linux
