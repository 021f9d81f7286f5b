#include "WaylandSaver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "WaylandSurface.h"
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
      if (output->Ready() && !output->Gone() && SurfaceOf(*output) == nullptr) {
        surfaces_.push_back(std::make_unique<WaylandSurface>(application_, *output));
      }
      if (output->TakeChanged()) {
        if (WaylandSurface* surface = SurfaceOf(*output)) surface->OutputChanged();
      }
    }
    LetGoOfLostSurfaces();
    if (application_.Quitting()) return;
    for (auto& surface : surfaces_) {
      // The compositor's close is the window's close: the main one's ends the
      // saver, any other's hides it.
      if (surface->TakeCloseRequest() && surface->Form() != nullptr) surface->Form()->Close();
    }
    if (application_.Quitting()) return;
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
      if (const Outcome started = session_.Start(); !started.Succeeded()) {
        application_.TerminateWithError(started.Error());
      }
      return;
    }
    for (auto& surface : surfaces_) {
      if (surface->TakeResized()) session_.SurfaceResized(*surface);
    }
  }

 private:
  WaylandSurface* SurfaceOf(const WaylandOutput& output) const {
    for (const auto& surface : surfaces_) {
      if (&surface->Output() == &output) return surface.get();
    }
    return nullptr;
  }

  void LetGoOfLostSurfaces() {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
      WaylandSurface& surface = **it;
      if (!surface.Output().Gone() && !surface.Closed()) {
        ++it;
        continue;
      }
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
  bool started_ = false;
};

}  // namespace

int RunSaver(WaylandApplication& application) {
  if (application.LayerShell() == nullptr && application.WmBase() == nullptr) {
    application.ShowError(
        "the Wayland compositor offers neither zwlr_layer_shell_v1 (layer-shell) nor xdg_wm_base (xdg-shell); it "
        "cannot cover the screen");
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
