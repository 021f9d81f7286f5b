#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "FormMain.h"

namespace parqueta {

enum class SessionKind {
  FullScreen,  // the saver's own windows, one per monitor: it owns the pointer and the input
  Embedded,    // drawing inside a window someone else owns, who also owns its input
};

// The saver's windows as one program: the first is the main window, every
// picture is taken from the screen before any window shows, and the pointer goes
// back to what it was when the session ends. Monitors may come and go while it
// runs: a window is added for a new one and let go for one that left.
class SaverSession {
 public:
  SaverSession(SaverServices& services, SessionKind kind);
  // Puts the pointer back, then lets go of the windows, the last one first.
  ~SaverSession();
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // The window for this surface; the first one added is the main window. The
  // surface must outlive the session or its removal. Added after Start, the
  // window starts at once from a copy of its screen area, shown with its
  // pattern set up; when that picture cannot be made the program ends with the
  // reason.
  TFormMain& AddWindow(SaverSurface& surface);

  // Lets go of this surface's window (its monitor has gone). When it was the
  // main window, the next one becomes the main window. The last window is not
  // let go: the program ends instead. True when the window was let go and the
  // platform may destroy the surface.
  bool RemoveWindow(SaverSurface& surface);

  // The surface now covers another size (its monitor's resolution changed).
  void SurfaceResized(SaverSurface& surface);
  // After any of these three, every window takes the pointer's next position
  // as its origin again.

  // Copies the screen under every window, then shows them in the order they were
  // added, each with its pattern set up and its timer started. When a picture
  // cannot be made, nothing is shown and the reason comes back.
  Outcome Start();

  // Where a key goes: the focused window while it is visible, else the visible
  // window added last (a hidden window must not swallow the keys that would
  // end the saver, and a system may leave the keyboard on it). Null when no
  // window is visible.
  SaverSurface* KeyboardTarget(const SaverSurface* focused) const;

  std::size_t WindowCount() const { return windows_.size(); }
  TFormMain& Window(std::size_t index) { return *windows_[index].form; }
  // The window drawn on this surface; null when the session has none for it.
  TFormMain* WindowOf(const SaverSurface& surface);

 private:
  void ForgetPointerOrigins();

  struct Entry {
    SaverSurface* surface;
    std::unique_ptr<TFormMain> form;
  };

  SaverServices& services_;
  const SessionKind kind_;
  std::vector<Entry> windows_;
  bool started_ = false;
};

}  // namespace parqueta
