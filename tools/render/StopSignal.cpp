#include "StopSignal.h"

#include <csignal>

namespace parqueta {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RequestStop(int signal) {
  // The first one counts: a SIGPIPE from the clean-up's own writes must not
  // hide the signal that stopped the render.
  if (stopSignal == 0) stopSignal = signal;
}

void Catch(int signal, bool again) {
#ifdef _WIN32
  static_cast<void>(again);
  // The C runtime puts the default back as the signal arrives.
  if (std::signal(signal, RequestStop) == SIG_IGN) std::signal(signal, SIG_IGN);
#else
  struct sigaction old = {};
  if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | (again ? 0 : static_cast<int>(SA_RESETHAND));
  sigaction(signal, &action, nullptr);
#endif
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT, false);
  Catch(SIGTERM, false);
#ifndef _WIN32
  Catch(SIGHUP, false);
  Catch(SIGQUIT, false);
  Catch(SIGPIPE, true);
#endif
}

int StopSignal() { return stopSignal; }

}  // namespace parqueta
