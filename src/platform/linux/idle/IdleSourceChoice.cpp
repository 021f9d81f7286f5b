/*
 * Lists the places that may tell the idle time, then tries them in that order. Listing connects to
 * nothing, so places after the one that connects or refuses are left alone.
 */
#include "IdleSourceChoice.h"

#include "platform/linux/BackendChoice.h"
#include "shell/ExitStatus.h"

namespace parqueta::linux {

std::vector<IdleSourceCandidate> IdleSourceOrder(std::optional<Backend> forced, const char* waylandDisplay,
                                                 const IdleSourceConnectors& connectors) {
  const BackendAttempt attempt = ChooseBackend(forced, waylandDisplay);
  std::vector<IdleSourceCandidate> order;
  if (attempt != BackendAttempt::X11Only) order.push_back({"Wayland", connectors.wayland});
  order.push_back({"GNOME", connectors.gnome});
  if (attempt != BackendAttempt::WaylandOnly) order.push_back({"X11", connectors.x11});
  return order;
}

IdleSourceChoice ChooseIdleSource(const std::vector<IdleSourceCandidate>& candidates) {
  IdleSourceChoice choice;
  std::string said;
  bool reachedAny = false;
  for (const IdleSourceCandidate& candidate : candidates) {
    IdleSourceAttempt attempt = candidate.connect();
    switch (attempt.kind) {
      case IdleSourceAttempt::Kind::Connected:
        choice.source = std::move(attempt.source);
        return choice;
      // A refusal drops what earlier places said: its own reason is the whole message.
      case IdleSourceAttempt::Kind::Refused:
        choice.status = kExitIdleTaken;
        choice.message = attempt.why;
        return choice;
      case IdleSourceAttempt::Kind::NoIdleTime:
        reachedAny = true;
        break;
      case IdleSourceAttempt::Kind::NoSession:
        break;
    }
    // Reached only by places that gave no source, with reasons joined as "Wayland: a; GNOME: b".
    said += (said.empty() ? "" : "; ") + candidate.name + ": " + attempt.why;
  }
  // One place that connected but tells no idle time is enough for kExitNoIdleSource, even if the
  // others had no session.
  choice.status = reachedAny ? kExitNoIdleSource : kExitNoDisplay;
  choice.message = (reachedAny ? "no idle time to watch (" : "no display to watch (") + said + ")";
  return choice;
}

}  // namespace parqueta::linux
