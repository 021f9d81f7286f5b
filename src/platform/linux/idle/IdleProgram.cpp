/*
 * Sets up the idle watcher from the command line and runs it on the calling thread. The lock comes
 * first, then the source of the idle time, and failing either returns its own exit status before a
 * saver can start. Inhibitors are optional: without them the watcher still runs.
 */
#include "IdleProgram.h"

#include <cstdio>
#include <cstdlib>

#include "platform/linux/SingleInstanceLock.h"
#include "platform/linux/idle/IdleWatcher.h"
#include "platform/linux/idle/SessionBusIdle.h"
#include "platform/linux/idle/SpawnedSaver.h"
#include "platform/linux/idle/WaylandIdleSource.h"
#include "platform/linux/idle/X11IdleSource.h"
#include "shell/ExitStatus.h"

namespace parqueta::linux {

namespace {

void Say(const std::string& line) { std::fprintf(stderr, "parqueta: %s\n", line.c_str()); }

// A failure keeps the default kind, NoSession, so the search moves on to the next place and the
// reason ends up in the final message.
IdleSourceAttempt ConnectGnome() {
  IdleSourceAttempt attempt;
  attempt.source = ConnectMutterIdleMonitor(attempt.why);
  if (attempt.source) attempt.kind = IdleSourceAttempt::Kind::Connected;
  return attempt;
}

// The saver as /s would run it: the same backend, forced or chosen alike from
// the same environment.
std::vector<std::string> SaverArguments(const CommandLine& line) {
  std::vector<std::string> arguments = {"/s"};
  if (line.backend) {
    arguments.insert(arguments.end(), {"--backend", *line.backend == Backend::Wayland ? "wayland" : "x11"});
  }
  return arguments;
}

}  // namespace

int RunIdleWatcher(const CommandLine& line) {
  // First, so that a signal during a slow connection still ends the watcher cleanly.
  SaverLoop loop;
  // Held until this function returns. The name differs from the saver's lock, so the watcher does
  // not stand in the way of the saver it starts.
  SingleInstanceLock lock(SingleInstanceLock::kIdleWatcherLock);
  if (!lock.Acquire()) {
    Say("an idle watcher already runs in this session (its lock is " + lock.Path() + ")");
    return kExitIdleTaken;
  }
  const IdleSourceConnectors connectors = {ConnectWaylandIdleNotifier, ConnectGnome, ConnectX11ScreenSaver};
  IdleSourceChoice choice = ChooseIdleSource(IdleSourceOrder(line.backend, std::getenv("WAYLAND_DISPLAY"), connectors));
  if (!choice.source) {
    Say(choice.message);
    return choice.status;
  }
  std::string noInhibitors;
  // Null is a valid result: the watcher then asks nobody, and the reason shows up only in the
  // verbose line.
  const std::unique_ptr<IdleInhibitors> inhibitors = ConnectSessionInhibitors(noInhibitors);
  if (line.verbose) {
    Say("watching " + choice.source->Describe() + " for " + std::to_string(line.idleFor.count()) +
        " s of idleness; inhibitors: " + (inhibitors ? inhibitors->Describe() : "none (" + noInhibitors + ")"));
  }
  SpawnedSaverLauncher launcher(SaverArguments(line));
  // The watcher keeps references to the source, inhibitors, launcher and loop, so they are
  // declared before it and outlive it.
  IdleWatcher watcher({*choice.source, inhibitors.get(), launcher, loop,
                       line.verbose ? std::function<void(const std::string&)>(Say) : nullptr, Say},
                      line.idleFor);
  return watcher.Run();
}

}  // namespace parqueta::linux
