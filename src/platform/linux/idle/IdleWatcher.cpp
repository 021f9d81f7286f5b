/*
 * Alternates between two waits on the same loop: on the source until the user is idle, then on the
 * saver until it ends. A signal in either wait gives the clean exit status, while a broken source
 * or a failed launch gives the failure status.
 */
#include "IdleWatcher.h"

#include "shell/ExitStatus.h"

namespace parqueta::linux {

void IdleWatcher::Tell(const std::string& line) const {
  if (parts_.tell) parts_.tell(line);
}

int IdleWatcher::Run() {
  IdleSource& source = parts_.source;
  for (;;) {
    // Watching anew resets the state; an Idle left from the last round would end the wait at once.
    if (const Outcome watched = source.Watch(idleFor_); !watched.Succeeded()) {
      parts_.warn("cannot watch " + source.Describe() + ": " + watched.Error());
      return kExitFailure;
    }
    const SaverLoop::Ended ended = parts_.loop.Run(source, [&] { return source.State() == IdleState::Idle; });
    if (ended == SaverLoop::Ended::Signalled) return kExitOk;
    if (ended != SaverLoop::Ended::Done) {
      parts_.warn("lost " + source.Describe());
      return kExitFailure;
    }
    if (parts_.inhibitors != nullptr && parts_.inhibitors->Inhibited()) {
      Tell("idle, but an application asks " + parts_.inhibitors->Describe() + " to stay awake: no saver");
      continue;
    }
    if (const std::optional<int> status = RunSaver()) return *status;
  }
}

std::optional<int> IdleWatcher::RunSaver() {
  std::string why;
  const auto saver = parts_.launcher.Launch(why);
  if (!saver) {
    parts_.warn("cannot start the saver: " + why);
    return kExitFailure;
  }
  Tell("idle: the saver starts");
  const SaverLoop::Ended ended = parts_.loop.Run(*saver, [&] { return saver->Ended(); });
  // The saver still runs here, so it is stopped before the watcher gives up.
  if (ended != SaverLoop::Ended::Done) {
    saver->Stop();
    if (ended == SaverLoop::Ended::Signalled) return kExitOk;
    parts_.warn("lost track of the saver");
    return kExitFailure;
  }
  // A failed saver is only warned about; the empty result sends Run back to watching.
  if (saver->Status() != kExitOk) {
    parts_.warn("the saver ended with status " + std::to_string(saver->Status()));
  } else {
    Tell("the saver ended");
  }
  return std::nullopt;
}

}  // namespace parqueta::linux
