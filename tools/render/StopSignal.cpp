#include "StopSignal.h"

#include <csignal>

namespace parqueta {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RequestStop(int signal) { stopSignal = signal; }

void Catch(int signal) {
#ifdef _WIN32
  // The C runtime puts the default back as the signal arrives.
  std::signal(signal, RequestStop);
#else
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(signal, &action, nullptr);
#endif
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT);
  Catch(SIGTERM);
}

int StopSignal() { return stopSignal; }

}  // namespace parqueta
