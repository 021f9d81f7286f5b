/*
 * Checks that CallGuarded passes on the result of the function it calls, and that when something
 * is thrown it reports the reason once and returns the fallback given as its last argument. The
 * reports are collected in a vector or counted, so both a missing and a repeated report would be
 * noticed.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/CallGuarded.h"

namespace parqueta {
namespace {

TEST(CallGuarded, GivesTheResultWhenNothingIsThrown) {
  std::vector<std::string> reported;
  // The fallback of -1 differs from the 7 returned, so the result tells which path was taken.
  const int result = CallGuarded([] { return 7; }, [&](const std::string& r) { reported.push_back(r); }, -1);
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(reported.empty());
}

TEST(CallGuarded, WhateverIsThrownIsReportedOnceWithItsReason) {
  struct Case {
    const char* what;
    void (*thrower)();
    std::string reason;
  };
  const Case cases[] = {
      {"a runtime error", [] { throw std::runtime_error("the picture is gone"); },
       "unexpected error: the picture is gone"},
      {"no memory", [] { throw std::bad_alloc(); }, "unexpected error: std::bad_alloc"},
      {"not an exception at all", [] { throw 42; }, "unexpected error of an unknown kind"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> reported;
    const long result = CallGuarded(
        [&]() -> long {
          c.thrower();
          // Not reached while every thrower throws. It differs from the fallback 0, so a thrower
          // that came back normally would fail the test.
          return 1;
        },
        [&](const std::string& r) { reported.push_back(r); }, 0L);
    EXPECT_EQ(result, 0L) << c.what;
    EXPECT_EQ(reported, std::vector<std::string>{c.reason}) << c.what;
  }
}

TEST(CallGuarded, AReportThatThrowsStillStopsAtTheBoundary) {
  int reports = 0;
  // The return type is spelled out because a lambda that only throws would be deduced as returning
  // void.
  const int result = CallGuarded([]() -> int { throw std::runtime_error("first"); },
                                 [&](const std::string&) {
                                   // Counted before the throw, so the failed report is included. A
                                   // total of 1 shows that the second exception is swallowed
                                   // without another attempt to report it.
                                   ++reports;
                                   throw std::bad_alloc();
                                 },
                                 3);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace parqueta
