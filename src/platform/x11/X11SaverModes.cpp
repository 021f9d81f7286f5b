#include "X11SaverModes.h"

#include <memory>
#include <vector>

#include "X11Monitors.h"
#include "X11Surface.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

X11FullScreen::X11FullScreen(X11Application& application)
    : application_(application), session_(application, SessionKind::FullScreen) {
  application_.AttachSession(&session_);
}

X11FullScreen::~X11FullScreen() { application_.AttachSession(nullptr); }

Outcome X11FullScreen::Start() {
  for (const Rect& monitor : MonitorRects(application_.XDisplay())) {
    surfaces_.push_back(X11Surface::ForMonitor(application_, monitor));
    surfaces_.back()->SetForm(session_.AddWindow(*surfaces_.back()));
  }
  // Nothing is shown or grabbed when this fails: the screen stays the user's.
  if (const Outcome started = session_.Start(); !started.Succeeded()) return started;
  XSync(application_.XDisplay(), False);
  if (!application_.GrabInput(surfaces_.front()->Handle())) {
    application_.ShowError("could not grab the keyboard and pointer; input may go elsewhere");
  }
  // As a shown window is activated, the keyboard goes to the one the session picks.
  application_.FocusKeyboardTarget();
  return Outcome::Ok();
}

int RunEmbedded(X11Application& application, EmbeddedTarget target, Window window) {
  std::unique_ptr<X11Surface> surface;
  if (target == EmbeddedTarget::OwnWindow) {
    surface = X11Surface::OwnWindow(application);
  } else {
    auto foreign = X11Surface::Foreign(application, window);
    if (!foreign.Succeeded()) {
      application.ShowError(foreign.Error());
      return kExitFailure;
    }
    surface = std::move(foreign.Value());
  }
  SaverSession session(application, SessionKind::Embedded);
  surface->SetForm(session.AddWindow(*surface));
  if (const Outcome started = session.Start(); !started.Succeeded()) {
    application.ShowError(started.Error());
    return kExitFailure;
  }
  return application.Run();
}

}  // namespace parqueta::x11
