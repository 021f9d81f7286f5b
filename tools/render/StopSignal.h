#pragma once

namespace parqueta {

// Turns SIGINT and SIGTERM into a request the render loop checks between
// ticks, so that it can remove its temporary file before it ends. The same
// signal again ends the process at once, as usual, for a render that is stuck.
void CatchStopSignals();

// The signal that asked the render to stop, or 0.
int StopSignal();

}  // namespace parqueta
