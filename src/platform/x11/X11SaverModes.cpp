#include "X11SaverModes.h"

#include <memory>
#include <vector>

#include "X11Monitors.h"
#include "X11Surface.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

int RunFullScreen(X11Application& application) {
  std::vector<std::unique_ptr<X11Surface>> surfaces;
  for (const Rect& monitor : MonitorRects(application.XDisplay())) {
    surfaces.push_back(X11Surface::ForMonitor(application, monitor));
  }
  // After the surfaces, so it goes first and puts the pointer back while every
  // window still exists.
  SaverSession session(application, SessionKind::FullScreen);
  for (const auto& surface : surfaces) surface->SetForm(session.AddWindow(*surface));
  if (const Outcome started = session.Start(); !started.Succeeded()) {
    // Nothing is shown or grabbed yet: the screen stays the user's.
    application.ShowError(started.Error());
    return kExitFailure;
  }
  XSync(application.XDisplay(), False);
  if (!application.GrabInput(surfaces.front()->Handle())) {
    application.ShowError("could not grab the keyboard and pointer; input may go elsewhere");
  }
  // As a shown window is activated, the keyboard goes to the one created last.
  application.FocusLastMapped();
  return application.Run();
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
