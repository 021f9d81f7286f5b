#pragma once

#include <memory>
#include <string>

#include "platform/linux/SaverLoop.h"

namespace parqueta::linux {

// A saver the idle watcher started, as its loop waits on it: readable when the
// saver ended.
class SaverProcess : public LoopConnection {
 public:
  // True once the loop saw the saver end.
  virtual bool Ended() const = 0;
  // Its exit status (128 + the signal when a signal ended it); valid once Ended.
  virtual int Status() const = 0;
  // Asks it to end (SIGTERM), waits a bounded time, then kills it; after
  // this nothing of it is left.
  virtual void Stop() = 0;
};

// Starts savers.
class SaverLauncher {
 public:
  virtual ~SaverLauncher() = default;
  // Null with the reason in why when it cannot start.
  virtual std::unique_ptr<SaverProcess> Launch(std::string& why) = 0;
};

}  // namespace parqueta::linux
