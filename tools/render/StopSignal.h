#pragma once

namespace parqueta {

// Turns the signals that end a render from outside into a request the render
// loop checks between ticks, so that it can remove its temporary file before
// it ends: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed, an ssh
// session dropped), SIGQUIT (Ctrl-\) and SIGPIPE (whoever read its output
// went away). The same signal again ends the process at once, as usual, for a
// render that is stuck; SIGPIPE is the exception, as every later write to the
// closed pipe would raise it again while the render cleans up. A signal that
// was ignored when the renderer started (nohup, a background job) stays
// ignored.
void CatchStopSignals();

// The signal that asked the render to stop, or 0.
int StopSignal();

}  // namespace parqueta
