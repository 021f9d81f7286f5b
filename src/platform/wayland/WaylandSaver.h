#pragma once

#include <memory>
#include <vector>

#include <string>

#include "WaylandApplication.h"
#include "WaylandSurface.h"
#include "shell/MonitorFollower.h"
#include "shell/SaverSession.h"
#include "shell/StartUp.h"

namespace parqueta::wayland {

// "/s" on Wayland: a surface over every output (a layer surface, else a
// fullscreen window), each starting from a copy of its screen where the
// compositor offers one, following outputs that come and go, until the user
// moves, clicks or types. Everything here runs between events, never inside a Wayland
// callback, so a window may be added (with its screen copy) or let go.
//
// A surface is asked for as soon as its output is known, but becomes a window
// only once the compositor has sized it; the outputs it covers then go through
// the shell's MonitorFollower, which adds new windows before it lets go of the
// windows of outputs that left. While a new surface still waits for its size,
// nothing is let go: an output swapped for another never ends the saver.
class WaylandSaver final : private MonitorWindows {
 public:
  explicit WaylandSaver(WaylandApplication& application);
  ~WaylandSaver() override;
  WaylandSaver(const WaylandSaver&) = delete;
  WaylandSaver& operator=(const WaylandSaver&) = delete;

  // Asks for a surface on every output and waits (a bounded time) until the
  // compositor has sized them all, then shows them. Fails, saying why, before
  // anything shows: no layer-shell, no output, a compositor that does not
  // answer, a picture that cannot be made; status 4 for a compositor with
  // neither layer-shell nor xdg-shell.
  StartOutcome Start();
  // Follows the outputs until the program is asked to end; the exit status.
  int Run();

 private:
  // New outputs get a surface; the outputs covered by sized surfaces are
  // followed; the session starts once every first surface knows its size.
  void Update();
  // Every output's copy is taken at once, before any surface shows (a surface
  // shown early would be in a later copy where outputs overlap); the session
  // then takes each window's picture from them.
  void StartSession();
  // What the compositor's latest events mean for closed surfaces: false when
  // the saver ends.
  bool ApplyFates();
  // The outputs that sized, open surfaces cover now, in the compositor's order.
  std::vector<Output> CoveredOutputs() const;
  // An output still describing itself, or a surface still waiting for its
  // size on an output that stays.
  bool SurfacesPending() const;
  WaylandSurface* SurfaceOf(const WaylandOutput& output) const;
  WaylandSurface& Own(const SaverSurface& window) const;
  bool Uncovered(const WaylandOutput& output) const;

  // MonitorWindows
  SaverSurface* MakeWindow(const Output& monitor) override;
  void AttachForm(SaverSurface& window, TFormMain& form) override;
  // The compositor places and sizes a surface itself.
  void MoveWindow(SaverSurface&, const Rect&) override {}
  void DestroyWindow(SaverSurface& window) override;

  WaylandApplication& application_;
  // Declared before the session, so it goes first and puts the pointer back
  // while every window still exists.
  std::vector<std::unique_ptr<WaylandSurface>> surfaces_;
  SaverSession session_;
  MonitorFollower follower_;
  // Outputs whose surface the compositor closed: none is made for them again
  // while they stay.
  std::vector<const WaylandOutput*> uncovered_;
  bool started_ = false;
  // Why the session could not start, once it tried.
  std::string startFailure_;
};

}  // namespace parqueta::wayland
