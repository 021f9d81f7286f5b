/*
 * Checks how the program starts: the first argument picks a mode, and RunProgram takes a host
 * through it. The host is asked for the single instance first, then to start the mode or show the
 * message, and last to run the loop, whose status becomes the program's. FakeProgramHost stands in
 * for the platform and logs these calls, so a test compares the whole sequence as well as the
 * status. The text helpers for messages, titles and time stamps are checked by plain comparison.
 */
#include <gtest/gtest.h>

#include "common/TimeStamp.h"
#include "shell/StartUp.h"

namespace parqueta {
namespace {

TEST(StartUp, FirstTwoCharactersOfTheFirstArgumentPickTheMode) {
  struct Case {
    std::vector<std::string> arguments;
    StartMode expected;
  };
  // Letter case and anything after the second character make no difference, so "/config" counts as
  // "/c". No argument at all means About, but an empty first argument is unrecognised. Later
  // arguments are ignored.
  const Case cases[] = {
      {{}, StartMode::About},
      {{"/c"}, StartMode::About},
      {{"/config"}, StartMode::About},
      {{"/C:45"}, StartMode::About},
      {{"/p", "12"}, StartMode::Nothing},
      {{"/P"}, StartMode::Nothing},
      {{"/s"}, StartMode::Saver},
      {{"/S"}, StartMode::Saver},
      {{"/s:12"}, StartMode::Saver},
      {{"/s", "/c"}, StartMode::Saver},
      {{"-s"}, StartMode::Unrecognised},
      {{"/x"}, StartMode::Unrecognised},
      {{"/"}, StartMode::Unrecognised},
      {{""}, StartMode::Unrecognised},
      {{"s/"}, StartMode::Unrecognised},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectStartMode(c.arguments), c.expected) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

TEST(StartUp, MessagesAndTitles) {
  EXPECT_EQ(UnrecognisedSwitchMessage("/x"), "ParamStr(1)=/x");
  // The title ends at the first dot, not the last, so "my.saver.scr" gives "my". An all-capitals
  // name keeps only its first capital, while a lower-case first letter stays as it is.
  EXPECT_EQ(DefaultApplicationTitle("Parqueta.scr"), "Parqueta");
  EXPECT_EQ(DefaultApplicationTitle("PARQUETA.SCR"), "Parqueta");
  EXPECT_EQ(DefaultApplicationTitle("my.saver.scr"), "my");
  EXPECT_EQ(DefaultApplicationTitle("parqueta"), "parqueta");
}

// Set the outcome fields before RunProgram and read the calls afterwards. Left alone, they
// describe a first instance whose starts succeed and whose loop returns 0.
class FakeProgramHost : public ProgramHost {
 public:
  bool firstInstance = true;
  int loopStatus = 0;
  int unrecognisedStatus = 0;
  StartOutcome aboutStart = StartOutcome::Ok();
  StartOutcome saverStart = StartOutcome::Ok();
  std::vector<std::string> calls;
  bool AcquireSingleInstance() override {
    calls.push_back("Acquire");
    return firstInstance;
  }
  StartOutcome ShowAboutBox() override {
    calls.push_back("About");
    return aboutStart;
  }
  StartOutcome StartSaverWindows() override {
    calls.push_back("Saver");
    return saverStart;
  }
  void ShowUnrecognisedSwitch(const std::string& message) override { calls.push_back("Message " + message); }
  void ShowStartFailure(const std::string& reason) override { calls.push_back("Failure " + reason); }
  // This query adds nothing to the calls, so the expected lists need no entry for it.
  int UnrecognisedSwitchStatus() const override { return unrecognisedStatus; }
  int RunMessageLoop() override {
    calls.push_back("Loop");
    return loopStatus;
  }
};

TEST(StartUp, MainBlockRunsTheChosenModeThenTheLoop) {
  using Calls = std::vector<std::string>;
  struct Case {
    std::vector<std::string> arguments;
    Calls expected;
  };
  // "/P" opens nothing yet still enters the loop. So does an unknown switch here, because the
  // fake's status for it is left at 0.
  const Case cases[] = {
      {{}, {"Acquire", "About", "Loop"}},
      {{"/s"}, {"Acquire", "Saver", "Loop"}},
      {{"/P", "12"}, {"Acquire", "Loop"}},
      {{"/x", "more"}, {"Acquire", "Message ParamStr(1)=/x", "Loop"}},
  };
  for (const Case& c : cases) {
    FakeProgramHost host;
    EXPECT_EQ(RunProgram(host, c.arguments), 0);
    EXPECT_EQ(host.calls, c.expected);
  }
}

TEST(StartUp, TheLoopsStatusIsTheProgramsStatus) {
  // A saver that could not make its pictures ends with a failure, not 0.
  FakeProgramHost host;
  host.loopStatus = 1;
  EXPECT_EQ(RunProgram(host, {"/s"}), 1);
}

// A mode that cannot start ends the program in one place: its reason is told,
// its status returned, and no loop runs.
TEST(StartUp, AStartThatFailsEndsTheProgramWithItsReasonAndStatus) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    StartOutcome about;
    StartOutcome saver;
    int status;
    Calls expected;
  };
  // Fail without a status gives kExitFailure. Ended carries a status but no reason, so the signal
  // case expects no "Failure" entry even though its status is kExitOk.
  const Case cases[] = {
      {"no window", {"/s"}, StartOutcome::Ok(), StartOutcome::Fail("cannot make a window"), kExitFailure,
       {"Acquire", "Saver", "Failure cannot make a window"}},
      {"no display", {"/s"}, StartOutcome::Ok(), StartOutcome::Fail("cannot open the display", kExitNoDisplay),
       kExitNoDisplay, {"Acquire", "Saver", "Failure cannot open the display"}},
      {"no About box", {"/c"}, StartOutcome::Fail("cannot make the About box"), StartOutcome::Ok(), kExitFailure,
       {"Acquire", "About", "Failure cannot make the About box"}},
      {"a signal while starting", {"/s"}, StartOutcome::Ok(), StartOutcome::Ended(kExitOk), kExitOk,
       {"Acquire", "Saver"}},
  };
  for (const Case& c : cases) {
    FakeProgramHost host;
    host.aboutStart = c.about;
    host.saverStart = c.saver;
    EXPECT_EQ(RunProgram(host, c.arguments), c.status) << c.what;
    EXPECT_EQ(host.calls, c.expected) << c.what;
  }
}

TEST(StartUp, AnUnknownSwitchEndsWithThePlatformsStatus) {
  FakeProgramHost host;
  // A status other than 0 ends the program right after the message; with 0 the loop would still
  // run.
  host.unrecognisedStatus = kExitUsage;
  EXPECT_EQ(RunProgram(host, {"/x"}), kExitUsage);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Acquire", "Message ParamStr(1)=/x"}));
}

TEST(StartUp, SecondInstanceDoesNothingInAnyMode) {
  // The instance check comes before any mode is acted on, so even the unknown switch shows no
  // message, and the status is 0.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"/s"}, {"/c"}, {"/x"}}) {
    FakeProgramHost host;
    host.firstInstance = false;
    EXPECT_EQ(RunProgram(host, arguments), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"Acquire"});
  }
}

TEST(TimeStamp, PadsEveryPartToItsWidth) {
  struct Case {
    LocalTime time;
    const char* expected;
  };
  // Month, day and the clock parts take two digits and the milliseconds three, so 7 becomes "007".
  // The year is written as it stands, neither padded nor cut: 999 gives 16 characters in total and
  // 12345 gives 18.
  const Case cases[] = {
      {{2026, 1, 2, 3, 4, 5, 7}, "20260102030405007"},
      {{2026, 12, 31, 23, 59, 59, 999}, "20261231235959999"},
      {{999, 10, 10, 10, 10, 10, 10}, "9991010101010010"},
      {{12345, 1, 1, 0, 0, 0, 0}, "123450101000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeStampText(c.time), c.expected);
}

}  // namespace
}  // namespace parqueta
