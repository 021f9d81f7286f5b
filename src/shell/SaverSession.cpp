#include "SaverSession.h"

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
  return *windows_.back().form;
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
  return Outcome::Ok();
}

}  // namespace parqueta
