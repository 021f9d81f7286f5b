#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/CommandLine.h"
#include "platform/linux/idle/IdleSource.h"

namespace parqueta::linux {

// What trying one place for the idle time gave.
struct IdleSourceAttempt {
  enum class Kind {
    Connected,   // source holds the source
    NoSession,   // nothing of that kind to connect to (no compositor, no bus, no X display)
    NoIdleTime,  // connected, but it tells no idle time
    Refused,     // someone else already starts savers there: the watcher must not run
  };
  Kind kind = Kind::NoSession;
  std::unique_ptr<IdleSource> source;
  std::string why;  // for every kind but Connected
};

// One place to try, by name ("Wayland", "GNOME", "X11").
struct IdleSourceCandidate {
  std::string name;
  std::function<IdleSourceAttempt()> connect;
};

// How each place is tried.
struct IdleSourceConnectors {
  std::function<IdleSourceAttempt()> wayland;  // ext_idle_notifier_v1, else org_kde_kwin_idle
  std::function<IdleSourceAttempt()> gnome;    // org.gnome.Mutter.IdleMonitor on the session bus
  std::function<IdleSourceAttempt()> x11;      // the X server's IDLETIME counter
};

// The places in the order they are tried: the compositor's own protocol
// first, then GNOME's idle monitor (a Mutter session offers no Wayland one),
// then the X server. The saver's backend choice decides as it does for /s:
// --backend x11 or no WAYLAND_DISPLAY leaves Wayland out, --backend wayland
// leaves X11 out.
std::vector<IdleSourceCandidate> IdleSourceOrder(std::optional<Backend> forced, const char* waylandDisplay,
                                                 const IdleSourceConnectors& connectors);

struct IdleSourceChoice {
  std::unique_ptr<IdleSource> source;  // null when none
  int status = 0;                      // the exit status when there is none
  std::string message;                 // one line when there is none
};

// Tries the candidates in turn and takes the first that connects. One that
// refuses ends the search (kExitIdleTaken). With none: kExitNoDisplay when
// nothing could be reached at all, else kExitNoIdleSource; the message names
// what each place said.
IdleSourceChoice ChooseIdleSource(const std::vector<IdleSourceCandidate>& candidates);

}  // namespace parqueta::linux
