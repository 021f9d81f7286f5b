#include "WaylandSaver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "WaylandScreenCopy.h"
#include "WaylandSurface.h"
#include "WaylandSurfaceFate.h"
#include "shell/SaverSession.h"

namespace parqueta::wayland {

namespace {

// The surfaces and the session that drives them, kept in step with the
// compositor's outputs. Everything here runs between events, never inside a
// Wayland callback, so a window may be added (with its screen copy) or let go.
class OutputFollower {
 public:
  explicit OutputFollower(WaylandApplication& application)
      : application_(application), session_(application, SessionKind::FullScreen) {}

  // New outputs get a surface, lost ones lose theirs, configured surfaces get
  // their window; the session starts once every first surface knows its size.
  void Update() {
    for (const auto& output : application_.Outputs()) {
      if (output->Ready() && !output->Gone() && SurfaceOf(*output) == nullptr && !Uncovered(*output)) {
        surfaces_.push_back(std::make_unique<WaylandSurface>(application_, *output));
      }
      if (output->TakeChanged()) {
        if (WaylandSurface* surface = SurfaceOf(*output)) surface->OutputChanged();
      }
    }
    LetGoOfLostSurfaces();
    if (application_.Quitting()) return;
    std::erase_if(uncovered_, [](const WaylandOutput* output) { return output->Gone(); });
    application_.ForgetGoneOutputs();

    for (auto& surface : surfaces_) {
      if (surface->Configured() && surface->Form() == nullptr) surface->SetForm(session_.AddWindow(*surface));
    }
    if (!started_) {
      // Every output's surface must know its size before the copies are taken.
      const bool allConfigured = !surfaces_.empty() && std::all_of(surfaces_.begin(), surfaces_.end(),
                                                                   [](const auto& s) { return s->Configured(); });
      if (!allConfigured) return;
      started_ = true;
      Start();
      return;
    }
    for (auto& surface : surfaces_) {
      if (surface->TakeResized()) session_.SurfaceResized(*surface);
    }
  }

 private:
  // Every output's copy is taken at once, before any surface shows (a surface
  // shown early would be in a later copy where outputs overlap); the session
  // then takes each window's picture from them.
  void Start() {
    std::vector<const WaylandOutput*> outputs;
    for (const auto& surface : surfaces_) outputs.push_back(&surface->Output());
    const ScreenCopies copies(application_, outputs);
    if (!copies.ConnectionLost().empty()) {
      application_.TerminateWithError("the Wayland compositor broke the connection during the screen copy: " +
                                      copies.ConnectionLost());
      return;
    }
    // The main loop ends the program at once.
    if (copies.Interrupted()) return;
    for (auto& surface : surfaces_) surface->UseScreenCopies(&copies);
    const Outcome started = session_.Start();
    for (auto& surface : surfaces_) surface->UseScreenCopies(nullptr);
    if (!started.Succeeded()) application_.TerminateWithError(started.Error());
  }

  WaylandSurface* SurfaceOf(const WaylandOutput& output) const {
    for (const auto& surface : surfaces_) {
      if (&surface->Output() == &output) return surface.get();
    }
    return nullptr;
  }

  bool Uncovered(const WaylandOutput& output) const {
    return std::find(uncovered_.begin(), uncovered_.end(), &output) != uncovered_.end();
  }

  void LetGoOfLostSurfaces() {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
      WaylandSurface& surface = **it;
      const bool mainWindow = surface.Form() != nullptr && surface.Form()->MainWindow();
      const SurfaceFate fate = FateOf(surface.Output().Gone(), surface.Closed(), mainWindow);
      if (fate == SurfaceFate::Keep) {
        ++it;
        continue;
      }
      if (fate == SurfaceFate::EndSaver) {
        application_.Terminate();
        return;
      }
      if (fate == SurfaceFate::LetGoForGood) uncovered_.push_back(&surface.Output());
      // The last window is not let go: its going ends the saver.
      if (surface.Form() != nullptr && !session_.RemoveWindow(surface)) return;
      it = surfaces_.erase(it);
    }
  }

  WaylandApplication& application_;
  // Declared before the session, so it goes first and puts the pointer back
  // while every window still exists.
  std::vector<std::unique_ptr<WaylandSurface>> surfaces_;
  SaverSession session_;
  // Outputs whose surface the compositor closed: none is made for them again
  // while they stay.
  std::vector<const WaylandOutput*> uncovered_;
  bool started_ = false;
};

}  // namespace

int RunSaver(WaylandApplication& application) {
  if (application.LayerShell() == nullptr) {
    // Mutter, Weston and others keep every client in a window of its own.
    application.ShowError("the Wayland compositor offers no zwlr_layer_shell_v1 (layer-shell); it cannot cover the screen");
    return kExitCannotCover;
  }
  if (application.Outputs().empty()) {
    application.ShowError("the Wayland compositor shows no output to cover");
    return kExitFailure;
  }
  OutputFollower follower(application);
  return application.Run([&] { follower.Update(); });
}

}  // namespace parqueta::wayland
