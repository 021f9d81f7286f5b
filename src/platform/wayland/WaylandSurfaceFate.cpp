#include "WaylandSurfaceFate.h"

namespace parqueta::wayland {

SurfaceFate FateOf(bool outputGone, bool closed, bool mainWindow) {
  // A compositor closes the surfaces of an output it removes: the output's
  // going is the news, and the saver goes on on the others.
  if (outputGone) return SurfaceFate::LetGo;
  if (!closed) return SurfaceFate::Keep;
  // Made again at once, it could be closed again at once, round and round.
  return mainWindow ? SurfaceFate::EndSaver : SurfaceFate::LetGoForGood;
}

}  // namespace parqueta::wayland
