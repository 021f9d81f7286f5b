#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/SaverLoop.h"
#include "platform/linux/idle/IdleSource.h"
#include "platform/linux/idle/SaverProcess.h"

namespace parqueta::linux {

// The watcher's round: watch for idleness, ask the inhibitors, run the saver
// and wait until it ends, watch again. It sleeps on the source's connection
// (then on the saver's end) and the loop's signal pipe, nothing else.
class IdleWatcher {
 public:
  struct Parts {
    IdleSource& source;
    IdleInhibitors* inhibitors;  // null: none to ask
    SaverLauncher& launcher;
    SaverLoop& loop;
    // A line for --verbose (empty function: quiet) and a line that always goes out.
    std::function<void(const std::string&)> tell;
    std::function<void(const std::string&)> warn;
  };

  IdleWatcher(Parts parts, std::chrono::milliseconds idleFor) : parts_(std::move(parts)), idleFor_(idleFor) {}

  // Until a signal ends it (0, with a running saver ended first) or the
  // source breaks or a saver cannot be started (the failure status, said
  // through warn).
  int Run();

 private:
  void Tell(const std::string& line) const;
  // Runs one saver to its end; the watcher's exit status when it must end.
  std::optional<int> RunSaver();

  Parts parts_;
  std::chrono::milliseconds idleFor_;
};

}  // namespace parqueta::linux
