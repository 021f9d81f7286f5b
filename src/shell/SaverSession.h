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
// back to what it was when the session ends.
class SaverSession {
 public:
  SaverSession(SaverServices& services, SessionKind kind);
  // Puts the pointer back, then lets go of the windows, the last one first.
  ~SaverSession();
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // The window for this surface; the first one added is the main window. The
  // surface must outlive the session.
  TFormMain& AddWindow(SaverSurface& surface);

  // Copies the screen under every window, then shows them in the order they were
  // added, each with its pattern set up and its timer started. When a picture
  // cannot be made, nothing is shown and the reason comes back.
  Outcome Start();

  std::size_t WindowCount() const { return windows_.size(); }
  TFormMain& Window(std::size_t index) { return *windows_[index].form; }

 private:
  struct Entry {
    SaverSurface* surface;
    std::unique_ptr<TFormMain> form;
  };

  SaverServices& services_;
  const SessionKind kind_;
  std::vector<Entry> windows_;
};

}  // namespace parqueta
