#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "X11Application.h"
#include "X11Surface.h"
#include "shell/SaverSession.h"

namespace parqueta::x11 {

// "/s": a window on every monitor, the keyboard and pointer taken, until the
// user moves, clicks or types.
class X11FullScreen {
 public:
  explicit X11FullScreen(X11Application& application);
  ~X11FullScreen();
  X11FullScreen(const X11FullScreen&) = delete;
  X11FullScreen& operator=(const X11FullScreen&) = delete;

  // Copies the screen under every monitor's window and shows them; fails
  // with the reason, leaving the screen as it was.
  Outcome Start();

 private:
  X11Application& application_;
  std::vector<std::unique_ptr<X11Surface>> surfaces_;
  // After the surfaces, so it goes first and puts the pointer back while every
  // window still exists.
  SaverSession session_;
};

// Where the saver draws when it does not take the whole screen.
enum class EmbeddedTarget {
  ForeignWindow,  // another program's window (a screen-saver daemon's), or the root window
  OwnWindow,      // an ordinary window of its own
};

// Drawing only: whoever owns the window owns the input, and ends the saver by a
// signal or by taking the window away. Gives the exit status.
int RunEmbedded(X11Application& application, EmbeddedTarget target, Window window);

}  // namespace parqueta::x11
