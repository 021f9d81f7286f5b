#pragma once

namespace parqueta::wayland {

// What becomes of a saver surface after the compositor's latest events.
enum class SurfaceFate {
  Keep,          // it goes on
  LetGo,         // its output went: its window is let go, and the main role moves on
  LetGoForGood,  // the compositor closed it on an output that stays: let go, and
                 // that output gets no other surface while it stays
  EndSaver,      // the compositor closed the main window's surface: the saver ends
};

// outputGone: the compositor withdrew the surface's output; closed: it closed
// the layer surface; mainWindow: the surface shows the main window.
SurfaceFate FateOf(bool outputGone, bool closed, bool mainWindow);

}  // namespace parqueta::wayland
