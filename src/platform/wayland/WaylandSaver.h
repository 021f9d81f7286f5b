#pragma once

#include <memory>
#include <vector>

#include "WaylandApplication.h"
#include "WaylandSurface.h"
#include "shell/SaverSession.h"
#include "shell/StartUp.h"

namespace parqueta::wayland {

// "/s" on Wayland: a surface over every output, each starting from a copy of
// its screen, following outputs that come and go, until the user moves, clicks
// or types. Everything here runs between events, never inside a Wayland
// callback, so a window may be added (with its screen copy) or let go.
class WaylandSaver {
 public:
  explicit WaylandSaver(WaylandApplication& application);
  ~WaylandSaver();
  WaylandSaver(const WaylandSaver&) = delete;
  WaylandSaver& operator=(const WaylandSaver&) = delete;

  // Asks for a surface on every output and waits (a bounded time) until the
  // compositor has sized them all, then shows them. Fails, saying why, before
  // anything shows: no layer-shell, no output, a compositor that does not
  // answer, a picture that cannot be made.
  StartOutcome Start();
  // Follows the outputs until the program is asked to end; the exit status.
  int Run();

 private:
  // New outputs get a surface, lost ones lose theirs, configured surfaces get
  // their window; the session starts once every first surface knows its size.
  void Update();
  WaylandSurface* SurfaceOf(const WaylandOutput& output) const;
  void LetGoOfLostSurfaces();

  WaylandApplication& application_;
  // Declared before the session, so it goes first and puts the pointer back
  // while every window still exists.
  std::vector<std::unique_ptr<WaylandSurface>> surfaces_;
  SaverSession session_;
  bool started_ = false;
  // Why the session could not start, once it tried.
  Outcome startFailure_ = Outcome::Ok();
};

}  // namespace parqueta::wayland
