// idleprobe: the idle watcher's session-bus sources driven on their own, for
// the GNOME end-to-end tests (run on the compositor's session bus).
//
//   idleprobe watch MS COUNT   watches GNOME's idle monitor for MS of no input
//                              as the watcher does: prints "source: ..." once,
//                              then a line per change, "idle T" or "active T"
//                              (T: milliseconds since the watch began), and
//                              watches again after each "active"; ends after
//                              COUNT changes, or on SIGTERM/SIGINT/SIGHUP, and
//                              never lives longer than 2 minutes
//   idleprobe inhibited        "inhibited yes" or "inhibited no": what the
//                              session's inhibitors say now
//
// Exit status 0; 1 when the source cannot be had or breaks (the reason on
// stderr); 2 on a usage error.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/linux/SaverLoop.h"
#include "platform/linux/idle/SessionBusIdle.h"

namespace {

using parqueta::linux::Clock;
using parqueta::linux::IdleState;
using parqueta::linux::SaverLoop;

constexpr auto kLongestRun = std::chrono::minutes(2);

bool ParseCount(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

int Watch(long long ms, long long count) {
  std::string why;
  auto source = parqueta::linux::ConnectMutterIdleMonitor(why);
  if (source == nullptr) {
    std::fprintf(stderr, "idleprobe: %s\n", why.c_str());
    return 1;
  }
  std::printf("source: %s\n", source->Describe().c_str());
  std::fflush(stdout);
  SaverLoop loop;
  const Clock::time_point giveUpAt = Clock::now() + kLongestRun;
  Clock::time_point watchedAt = Clock::now();
  const auto watch = [&]() {
    watchedAt = Clock::now();
    const parqueta::Outcome watched = source->Watch(std::chrono::milliseconds(ms));
    if (!watched.Succeeded()) std::fprintf(stderr, "idleprobe: %s\n", watched.Error().c_str());
    return watched.Succeeded();
  };
  if (!watch()) return 1;
  IdleState told = IdleState::Unknown;
  for (long long changes = 0; changes < count;) {
    const SaverLoop::Ended ended = loop.Run(*source, [&] { return source->State() != told; }, {}, giveUpAt);
    if (ended == SaverLoop::Ended::Signalled) return 0;
    if (ended != SaverLoop::Ended::Done) {
      std::fprintf(stderr, "idleprobe: %s\n", ended == SaverLoop::Ended::TimedOut ? "ran too long" : "the session bus broke");
      return 1;
    }
    told = source->State();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - watchedAt).count();
    std::printf("%s %lld\n", told == IdleState::Idle ? "idle" : "active", static_cast<long long>(since));
    std::fflush(stdout);
    ++changes;
    if (told == IdleState::Active && changes < count) {
      if (!watch()) return 1;
      told = IdleState::Unknown;
    }
  }
  return 0;
}

int Inhibited() {
  std::string why;
  auto inhibitors = parqueta::linux::ConnectSessionInhibitors(why);
  if (inhibitors == nullptr) {
    std::fprintf(stderr, "idleprobe: %s\n", why.c_str());
    return 1;
  }
  std::printf("inhibited %s\n", inhibitors->Inhibited() ? "yes" : "no");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view verb = argc > 1 ? argv[1] : "";
  long long ms = 0;
  long long count = 0;
  if (verb == "watch" && argc == 4 && ParseCount(argv[2], ms) && ParseCount(argv[3], count)) return Watch(ms, count);
  if (verb == "inhibited" && argc == 2) return Inhibited();
  std::fprintf(stderr, "usage: idleprobe watch MS COUNT | idleprobe inhibited\n");
  return 2;
}
