#include "WaylandSaver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "WaylandSurface.h"
#include "shell/SaverSession.h"

namespace parqueta::wayland {

namespace {

// The compositor answers a new surface's first commit at once; one that has
// not in this long will not.
constexpr auto kConfigureLimit = std::chrono::seconds(5);

}  // namespace

WaylandSaver::WaylandSaver(WaylandApplication& application)
    : application_(application), session_(application, SessionKind::FullScreen) {
  application_.AttachSession(&session_);
}

WaylandSaver::~WaylandSaver() { application_.AttachSession(nullptr); }

void WaylandSaver::Update() {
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
    startFailure_ = session_.Start();
    return;
  }
  for (auto& surface : surfaces_) {
    if (surface->TakeResized()) session_.SurfaceResized(*surface);
  }
}

WaylandSurface* WaylandSaver::SurfaceOf(const WaylandOutput& output) const {
  for (const auto& surface : surfaces_) {
    if (&surface->Output() == &output) return surface.get();
  }
  return nullptr;
}

void WaylandSaver::LetGoOfLostSurfaces() {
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

StartOutcome WaylandSaver::Start() {
  if (application_.LayerShell() == nullptr) {
    // Mutter, Weston and others keep every client in a window of its own.
    return StartOutcome::Fail(
        "the Wayland compositor offers no zwlr_layer_shell_v1 (layer-shell); it cannot cover the screen",
        kExitCannotCover);
  }
  if (application_.Outputs().empty()) return StartOutcome::Fail("the Wayland compositor shows no output to cover");
  const auto ended = application_.RunUntil([&] { return started_ || application_.Quitting(); }, [&] { Update(); },
                                           linux::Clock::now() + kConfigureLimit);
  switch (ended) {
    case linux::SaverLoop::Ended::Done:
      break;
    case linux::SaverLoop::Ended::Signalled:
      return StartOutcome::Ended(kExitOk);
    case linux::SaverLoop::Ended::ConnectionLost:
      return StartOutcome::Fail("lost the connection to the Wayland compositor");
    case linux::SaverLoop::Ended::TimedOut:
      return StartOutcome::Fail("the Wayland compositor did not size the saver's surfaces within 5 seconds");
  }
  if (!started_) return StartOutcome::Fail("the Wayland compositor took every output away before the saver started");
  if (!startFailure_.Succeeded()) return StartOutcome::Fail(startFailure_.Error());
  return StartOutcome::Ok();
}

int WaylandSaver::Run() { return application_.Run([&] { Update(); }); }

}  // namespace parqueta::wayland
