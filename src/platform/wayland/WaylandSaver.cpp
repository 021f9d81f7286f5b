/*
 * Covers each output with a surface and keeps surfaces, outputs and the saver session in step.
 * Update is the step that both Start and Run hand to the application's loop: it makes surfaces for
 * ready outputs, handles closes and withdrawals, waits until nothing is pending, then starts the
 * session or lets the follower compare the covered outputs. The surfaces_ list owns every surface
 * from its creation, and MakeWindow hands out one already in it. Start waits on started_ and then
 * reads startFailure_, which StartSession fills.
 */
#include "WaylandSaver.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "WaylandScreenCopy.h"
#include "WaylandSurfaceFate.h"

namespace parqueta::wayland {

namespace {

// The compositor answers a new surface's first commit at once; one that has
// not in this long will not.
constexpr auto kConfigureLimit = std::chrono::seconds(5);

// How the follower tells outputs apart: by name where the compositor gives
// one (wl_output 4), else by the global it came as.
std::string OutputKey(const WaylandOutput& output) {
  // CoveredOutputs and MakeWindow must build the key the same way, or no surface would match. An
  // unnamed output with global 42 becomes "wl_output 42".
  return output.Name().empty() ? "wl_output " + std::to_string(output.GlobalName()) : output.Name();
}

}  // namespace

WaylandSaver::WaylandSaver(WaylandApplication& application)
    : application_(application), session_(application, SessionKind::FullScreen), follower_(session_, *this) {
  // The application gets a raw pointer to a member, so the destructor takes it back before
  // session_ is destroyed.
  application_.AttachSession(&session_);
}

WaylandSaver::~WaylandSaver() { application_.AttachSession(nullptr); }

void WaylandSaver::Update() {
  for (const auto& output : application_.Outputs()) {
    // At most one surface per output, and none on an output listed in uncovered_, or a surface
    // given up for good would come back on the next pass.
    if (output->Ready() && !output->Gone() && SurfaceOf(*output) == nullptr && !Uncovered(*output)) {
      surfaces_.push_back(std::make_unique<WaylandSurface>(application_, *output));
    }
    // The flag is cleared even when the output has no surface to tell.
    if (output->TakeChanged()) {
      if (WaylandSurface* surface = SurfaceOf(*output)) surface->OutputChanged();
    }
  }
  if (!ApplyFates()) return;
  for (auto& surface : surfaces_) {
    // The compositor's close is the window's close: the main one's ends the
    // saver, any other's hides it.
    if (surface->TakeCloseRequest() && surface->Form() != nullptr) surface->Form()->Close();
  }
  // A Close above may have asked the program to quit; nothing more is made or followed then.
  if (application_.Quitting()) return;
  // Surfaces that never became windows are nobody's but ours.
  std::erase_if(surfaces_, [](const auto& surface) {
    return surface->Form() == nullptr && (surface->Output().Gone() || surface->Closed());
  });
  // New windows come before gone ones go.
  if (SurfacesPending()) return;
  if (!started_) {
    // With nothing to cover the saver stays unstarted, and Start goes on waiting for an output
    // until its time limit.
    if (surfaces_.empty()) return;
    follower_.Follow(CoveredOutputs());
    // Set even if StartSession then fails: it only ends the wait in Start, and the error travels
    // in startFailure_.
    started_ = true;
    StartSession();
    return;
  }
  if (!follower_.Follow(CoveredOutputs())) return;  // the last window went: the saver ends
  // uncovered_ holds raw pointers to the application's outputs, so the gone ones are dropped
  // before the application forgets them.
  std::erase_if(uncovered_, [](const WaylandOutput* output) { return output->Gone(); });
  application_.ForgetGoneOutputs();
}

// Gives false once the saver is to end, and Update then stops at once.
bool WaylandSaver::ApplyFates() {
  for (auto& surface : surfaces_) {
    const bool mainWindow = surface->Form() != nullptr && surface->Form()->MainWindow();
    switch (FateOf(surface->Output().Gone(), surface->Closed(), mainWindow)) {
      case SurfaceFate::Keep:
      // Needs no work here: a gone output or closed surface drops out of CoveredOutputs, and the
      // follower sees that.
      case SurfaceFate::LetGo:
        break;
      case SurfaceFate::LetGoForGood:
        // The same surface can still be in the list on later passes, so the check keeps its output
        // from being added twice.
        if (!Uncovered(surface->Output())) uncovered_.push_back(&surface->Output());
        break;
      case SurfaceFate::EndSaver:
        application_.Terminate();
        return false;
    }
  }
  return true;
}

std::vector<Output> WaylandSaver::CoveredOutputs() const {
  std::vector<Output> covered;
  for (const auto& output : application_.Outputs()) {
    const WaylandSurface* surface = SurfaceOf(*output);
    if (output->Gone() || surface == nullptr || !surface->Configured() || surface->Closed()) continue;
    const SurfaceSize size = surface->ClientSize();
    // The origin is 0,0 for each output, as only the name and size are given; positions between
    // outputs play no part.
    covered.push_back({OutputKey(*output), {0, 0, size.width, size.height}});
  }
  return covered;
}

bool WaylandSaver::SurfacesPending() const {
  // An output still describing itself gets its surface once it has.
  const auto& outputs = application_.Outputs();
  if (std::any_of(outputs.begin(), outputs.end(), [](const auto& output) { return !output->Ready() && !output->Gone(); })) {
    return true;
  }
  return std::any_of(surfaces_.begin(), surfaces_.end(), [](const auto& surface) {
    // Gone outputs and closed surfaces are not waited for, since a configure that may never come
    // would hold up all the others.
    return !surface->Configured() && !surface->Output().Gone() && !surface->Closed();
  });
}

void WaylandSaver::StartSession() {
  std::vector<const WaylandOutput*> outputs;
  for (const auto& surface : surfaces_) outputs.push_back(&surface->Output());
  // The copies live on this stack frame only. Surfaces may use them during session_.Start(), and
  // the pointers are cleared right after it, whether it succeeded or not.
  const ScreenCopies copies(application_, outputs);
  if (!copies.ConnectionLost().empty()) {
    startFailure_ = "the Wayland compositor broke the connection during the screen copy: " + copies.ConnectionLost();
    return;
  }
  // The loop sees the signal next and ends the program.
  if (copies.Interrupted()) return;
  for (auto& surface : surfaces_) surface->UseScreenCopies(&copies);
  const Outcome started = session_.Start();
  for (auto& surface : surfaces_) surface->UseScreenCopies(nullptr);
  if (!started.Succeeded()) startFailure_ = started.Error();
}

WaylandSurface* WaylandSaver::SurfaceOf(const WaylandOutput& output) const {
  for (const auto& surface : surfaces_) {
    if (&surface->Output() == &output) return surface.get();
  }
  return nullptr;
}

WaylandSurface& WaylandSaver::Own(const SaverSurface& window) const {
  // The window must be in surfaces_: the result of the search is used without a test for the end.
  return **std::find_if(surfaces_.begin(), surfaces_.end(), [&](const auto& owned) { return owned.get() == &window; });
}

bool WaylandSaver::Uncovered(const WaylandOutput& output) const {
  return std::find(uncovered_.begin(), uncovered_.end(), &output) != uncovered_.end();
}

SaverSurface* WaylandSaver::MakeWindow(const Output& monitor) {
  // The surface was asked for when its output came; it is the window now
  // that the compositor has sized it.
  for (const auto& surface : surfaces_) {
    // A surface that has a form is already a window and is passed over; if none fits, the result
    // is null.
    if (surface->Form() == nullptr && surface->Configured() && OutputKey(surface->Output()) == monitor.name) {
      return surface.get();
    }
  }
  return nullptr;
}

void WaylandSaver::AttachForm(SaverSurface& window, TFormMain& form) { Own(window).SetForm(form); }

void WaylandSaver::DestroyWindow(SaverSurface& window) {
  // Erasing the owner destroys the surface, so the caller's reference is dead afterwards.
  std::erase_if(surfaces_, [&](const auto& owned) { return owned.get() == &window; });
}

StartOutcome WaylandSaver::Start() {
  // Either protocol is enough; only the lack of both is a failure, with its own exit status.
  if (application_.LayerShell() == nullptr && application_.WmBase() == nullptr) {
    return StartOutcome::Fail(
        "the Wayland compositor offers neither zwlr_layer_shell_v1 (layer-shell) nor xdg_wm_base (xdg-shell); it "
        "cannot cover the screen",
        kExitCannotCover);
  }
  if (application_.Outputs().empty()) return StartOutcome::Fail("the Wayland compositor shows no output to cover");
  // The limit covers the whole wait, from the first surface to the started session, not each
  // surface by itself.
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
  // Done without started_ means that the application began quitting during the wait.
  if (!started_) return StartOutcome::Fail("the Wayland compositor took every output away before the saver started");
  if (!startFailure_.empty()) return StartOutcome::Fail(startFailure_);
  // A signal during the screen copy makes StartSession return without an error text; it is caught
  // here so that Start does not report success.
  if (application_.Loop().Signals().Raised()) return StartOutcome::Ended(kExitOk);
  return StartOutcome::Ok();
}

int WaylandSaver::Run() { return application_.Run([&] { Update(); }); }

}  // namespace parqueta::wayland
