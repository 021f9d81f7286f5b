/*
 * Runs the saver in a single X window, its own or a given one, until the application's loop ends.
 * A failure before that is shown through the application and gives kExitFailure.
 */
#include "X11SaverModes.h"

#include <memory>

#include "X11FullScreenSaver.h"
#include "X11Surface.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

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
  // Declared after the surface, so it is destroyed first, while the surface it was given still
  // exists.
  SaverSession session(application, SessionKind::Embedded);
  surface->SetForm(session.AddWindow(*surface));
  if (const Outcome started = session.Start(); !started.Succeeded()) {
    application.ShowError(started.Error());
    return kExitFailure;
  }
  return application.Run();
}

}  // namespace parqueta::x11
