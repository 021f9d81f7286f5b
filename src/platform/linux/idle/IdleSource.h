#pragma once

#include <chrono>
#include <string>

#include "common/Result.h"
#include "platform/linux/SaverLoop.h"

namespace parqueta::linux {

// What the desktop last said about the user's input, as the idle watcher
// waits on it.
enum class IdleState {
  Unknown,  // nothing yet since the last Watch
  Idle,     // no input for the watched time
  Active,   // input came after the idle time was reached
};

// Where the idle time comes from: a compositor's idle protocol, GNOME's idle
// monitor on the session bus, or the X server's idle counter. The watcher's
// loop drives it as it drives a display connection.
class IdleSource : public LoopConnection {
 public:
  // One line for --verbose: which source this is and where.
  virtual std::string Describe() const = 0;
  // From now on the state becomes Idle once the user has given no input for
  // idleFor, and Active at the first input after that. Replaces an earlier
  // watch and resets the state to Unknown.
  virtual Outcome Watch(std::chrono::milliseconds idleFor) = 0;
  virtual IdleState State() const = 0;
};

// The applications that asked the desktop to stay awake (a video player, a
// presentation), as a desktop service knows them.
class IdleInhibitors {
 public:
  virtual ~IdleInhibitors() = default;
  virtual std::string Describe() const = 0;
  // True when some application asks it now; false when none does or when the
  // service cannot say.
  virtual bool Inhibited() = 0;
};

}  // namespace parqueta::linux
