// The idle watcher's session-bus sources against stand-ins for GNOME's idle
// monitor and session manager on a private dbus-daemon: the watches they add
// and remove, the signals they follow or ignore, the flag they ask with.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PrivateSessionBus.h"
#include "platform/linux/SaverLoop.h"
#include "platform/linux/idle/SessionBusIdle.h"

namespace parqueta::linux {
namespace {

using namespace std::chrono_literals;
using test::FakeDesktopServices;
using test::PrivateSessionBus;
using test::ScopedBusAddress;

// Looks for an exact entry anywhere in the record, and so says nothing of order or of how often
// the call was made.
bool Called(FakeDesktopServices& fake, const std::string& call) {
  const std::vector<std::string> calls = fake.Calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class SessionBusIdleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp and the test body is not run, so the pointers left null here are
    // not used.
    if (bus_.Address().empty()) GTEST_SKIP() << "no private session bus: " << bus_.Why();
    address_ = std::make_unique<ScopedBusAddress>(bus_.Address());
    fake_ = std::make_unique<FakeDesktopServices>(bus_.Address());
  }

  // The loop runs the source until its state changes or `within` passes.
  IdleState RunUntilChange(IdleSource& source, std::chrono::milliseconds within) {
    // The comparison is with the state at the time of the call. If nothing changes in time, the
    // old state is returned, which is how the tests show that a signal was ignored.
    const IdleState before = source.State();
    SaverLoop loop;
    loop.Run(source, [&] { return source.State() != before; }, {}, Clock::now() + within);
    return source.State();
  }

  std::unique_ptr<IdleSource> ConnectMonitor() {
    std::string why;
    auto source = ConnectMutterIdleMonitor(why);
    EXPECT_NE(source, nullptr) << why;
    return source;
  }

  // Members are destroyed in reverse order, so the fake services and the scoped address go before
  // the bus they use.
  PrivateSessionBus bus_;
  std::unique_ptr<ScopedBusAddress> address_;
  std::unique_ptr<FakeDesktopServices> fake_;
};

// A plain TEST without the fixture, so it also runs where no private bus can be started.
TEST(SessionBusIdle, WithoutABusNeitherConnectsAndTheReasonSaysSo) {
  ScopedBusAddress nowhere("unix:path=/nonexistent/parqueta-test-bus");
  std::string why;
  EXPECT_EQ(ConnectMutterIdleMonitor(why), nullptr);
  EXPECT_NE(why.find("no session bus"), std::string::npos) << why;
  // Cleared so that the second check cannot pass on the text left by the first.
  why.clear();
  EXPECT_EQ(ConnectSessionInhibitors(why), nullptr);
  EXPECT_NE(why.find("no session bus"), std::string::npos) << why;
}

TEST_F(SessionBusIdleTest, ABusWithoutMutterHasNoIdleMonitor) {
  std::string why;
  EXPECT_EQ(ConnectMutterIdleMonitor(why), nullptr);
  EXPECT_NE(why.find("org.gnome.Mutter.IdleMonitor"), std::string::npos) << why;
}

TEST_F(SessionBusIdleTest, IdleThenActiveFollowTheMonitorsWatchesAndANewWatchDropsThem) {
  ASSERT_TRUE(fake_->ServeIdleMonitor());
  // Longer than the 2000 ms watched for, so the user still counts as idle when the user-active
  // watch is added. With a short time the state would become Active at once, as a later test
  // shows.
  fake_->SetIdletime(2500);
  auto source = ConnectMonitor();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->Describe().find("org.gnome.Mutter.IdleMonitor"), std::string::npos);
  ASSERT_TRUE(source->Watch(2000ms).Succeeded());
  EXPECT_TRUE(Called(*fake_, "AddIdleWatch 2000"));
  EXPECT_EQ(source->State(), IdleState::Unknown);

  // Another watch of the monitor's (another client's) changes nothing.
  fake_->FireWatch(99);
  EXPECT_EQ(RunUntilChange(*source, 300ms), IdleState::Unknown);

  // The ids count up from 10: the idle watch is 10, the user-active watch added at the first
  // idleness is 11, and the one added at the second is 12. That is why the new Watch below must
  // remove 10 and 12.
  fake_->FireWatch(10);
  EXPECT_EQ(RunUntilChange(*source, 5s), IdleState::Idle);
  EXPECT_TRUE(Called(*fake_, "AddUserActiveWatch"));
  fake_->FireWatch(11);
  EXPECT_EQ(RunUntilChange(*source, 5s), IdleState::Active);

  // The idle watch fires each time the user is idle again.
  fake_->FireWatch(10);
  EXPECT_EQ(RunUntilChange(*source, 5s), IdleState::Idle);
  ASSERT_TRUE(source->Watch(3000ms).Succeeded());
  EXPECT_EQ(source->State(), IdleState::Unknown);
  EXPECT_TRUE(Called(*fake_, "RemoveWatch 10"));
  EXPECT_TRUE(Called(*fake_, "RemoveWatch 12"));
  EXPECT_TRUE(Called(*fake_, "AddIdleWatch 3000"));
}

TEST_F(SessionBusIdleTest, WatchFiredFromAnotherClientIsIgnored) {
  ASSERT_TRUE(fake_->ServeIdleMonitor());
  fake_->SetIdletime(2500);
  auto source = ConnectMonitor();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->Watch(2000ms).Succeeded());
  // The forged signal carries the right watch id, so only its sender tells it from a real one. The
  // real signal afterwards must still work, which shows that the source was listening all along.
  test::SendForgedWatchFired(bus_.Address(), fake_->Client(), 10);
  EXPECT_EQ(RunUntilChange(*source, 300ms), IdleState::Unknown);
  fake_->FireWatch(10);
  EXPECT_EQ(RunUntilChange(*source, 5s), IdleState::Idle);
}

TEST_F(SessionBusIdleTest, InputBeforeTheActiveWatchWasAddedCountsAsActive) {
  ASSERT_TRUE(fake_->ServeIdleMonitor());
  auto source = ConnectMonitor();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->Watch(2000ms).Succeeded());
  // By the time the user-active watch is added the idle time is short again.
  fake_->SetIdletime(100);
  fake_->FireWatch(10);
  SaverLoop loop;
  // RunUntilChange would not do here: it stops at the first change, which may be Idle on the way
  // to Active.
  loop.Run(*source, [&] { return source->State() == IdleState::Active; }, {}, Clock::now() + 5s);
  EXPECT_EQ(source->State(), IdleState::Active);
  EXPECT_TRUE(Called(*fake_, "RemoveWatch 11"));
}

TEST_F(SessionBusIdleTest, TheMonitorLeavingTheBusEndsTheLoopAndLaterWatches) {
  ASSERT_TRUE(fake_->ServeIdleMonitor());
  auto source = ConnectMonitor();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->Watch(2000ms).Succeeded());
  fake_->LeaveIdleMonitor();
  SaverLoop loop;
  // The condition is never true, so the loop can end before its deadline only because the source
  // reports itself lost.
  EXPECT_EQ(loop.Run(*source, [] { return false; }, {}, Clock::now() + 5s), SaverLoop::Ended::ConnectionLost);
  const Outcome watched = source->Watch(2000ms);
  EXPECT_FALSE(watched.Succeeded());
  EXPECT_NE(watched.Error().find("left the session bus"), std::string::npos) << watched.Error();
}

TEST_F(SessionBusIdleTest, TheSessionManagerIsAskedForIdleInhibitorsOnly) {
  std::string why;
  auto alone = ConnectSessionInhibitors(why);
  ASSERT_NE(alone, nullptr) << why;
  // A missing session manager is not a failure to connect: the object is made and answers that
  // nothing inhibits.
  EXPECT_FALSE(alone->Inhibited()) << "no session manager on the bus";

  struct Case {
    uint32_t inhibitedFlags;
    bool inhibited;
  };
  // Only the bit 8 counts: 4 alone gives false, while 1 | 8 = 9 contains it and gives true. Each
  // round has its own manager, gone before the next one takes its place on the bus.
  for (const Case& c : {Case{8, true}, Case{4, false}, Case{1 | 8, true}, Case{0, false}}) {
    SCOPED_TRACE(c.inhibitedFlags);
    FakeDesktopServices manager(bus_.Address());
    ASSERT_TRUE(manager.ServeSessionManager(c.inhibitedFlags));
    auto inhibitors = ConnectSessionInhibitors(why);
    ASSERT_NE(inhibitors, nullptr) << why;
    EXPECT_EQ(inhibitors->Inhibited(), c.inhibited);
    // Comparing the whole record shows that Inhibited made this one call and no other.
    EXPECT_EQ(manager.Calls(), std::vector<std::string>{"IsInhibited 8"});
  }
}

}  // namespace
}  // namespace parqueta::linux
