#include "SaverSession.h"

#include <algorithm>

namespace parqueta {

SaverSession::SaverSession(SaverServices& services, SessionKind kind) : services_(services), kind_(kind) {}

SaverSession::~SaverSession() {
  // The first window saw the pointer as it was before the saver; the later ones
  // found it hidden already. Put it back while every window still exists, so no
  // platform is asked about windows that are going away.
  if (!windows_.empty() && windows_.front().form->Shown() && kind_ == SessionKind::FullScreen) {
    services_.SetApplicationPointer(windows_.front().form->FSavedCursor);
  }
  while (!windows_.empty()) windows_.pop_back();
}

TFormMain& SaverSession::AddWindow(SaverSurface& surface) {
  const bool main = windows_.empty();
  windows_.push_back({&surface, std::make_unique<TFormMain>(surface, services_, main,
                                                            kind_ == SessionKind::FullScreen)});
  TFormMain& form = *windows_.back().form;
  if (started_) {
    // A monitor that came while the saver runs: nothing of the saver covers it
    // yet, so its copy is the screen as it is.
    if (const Outcome copied = form.TakeScreenCopy(); !copied.Succeeded()) {
      services_.TerminateWithError(copied.Error());
      return form;
    }
    form.FormShow();
    surface.Show();
    ForgetPointerOrigins();
  }
  return form;
}

bool SaverSession::RemoveWindow(SaverSurface& surface) {
  const auto found =
      std::find_if(windows_.begin(), windows_.end(), [&](const Entry& entry) { return entry.surface == &surface; });
  if (found == windows_.end()) return true;
  if (windows_.size() == 1) {
    // No monitor is left to draw on: the saver is over.
    services_.Terminate();
    return false;
  }
  // The main window is always the first: added first, and replaced by the
  // next when its monitor goes.
  const bool wasMain = found == windows_.begin();
  const PointerShape savedPointer = found->form->FSavedCursor;
  found->surface->StopTimer();
  windows_.erase(found);
  if (wasMain) {
    // Only the first window saw the pointer as it was before the saver.
    windows_.front().form->FSavedCursor = savedPointer;
    windows_.front().form->MakeMainWindow();
  }
  ForgetPointerOrigins();
  return true;
}

void SaverSession::SurfaceResized(SaverSurface& surface) {
  if (TFormMain* form = WindowOf(surface)) form->FormResize(surface.ClientSize());
  ForgetPointerOrigins();
}

void SaverSession::ForgetPointerOrigins() {
  // A monitor that came, went or changed moves windows under a pointer the
  // user has not moved, and the system may put the pointer elsewhere: only the
  // user's next move counts, as after the show.
  for (Entry& entry : windows_) entry.form->FFirstMove = true;
}

TFormMain* SaverSession::WindowOf(const SaverSurface& surface) {
  for (Entry& entry : windows_) {
    if (entry.surface == &surface) return entry.form.get();
  }
  return nullptr;
}

SaverSurface* SaverSession::KeyboardTarget(const SaverSurface* focused) const {
  for (const Entry& entry : windows_) {
    if (entry.surface == focused && entry.form->Visible()) return entry.surface;
  }
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (it->form->Visible()) return it->surface;
  }
  return nullptr;
}

Outcome SaverSession::Start() {
  // All copies first: a window shown early must not appear in a later window's
  // copy where monitors overlap.
  for (Entry& entry : windows_) {
    if (const Outcome copied = entry.form->TakeScreenCopy(); !copied.Succeeded()) return copied;
  }
  for (Entry& entry : windows_) {
    entry.form->FormShow();
    entry.surface->Show();
  }
  started_ = true;
  return Outcome::Ok();
}

}  // namespace parqueta
