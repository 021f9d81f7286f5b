/*
 * Carries the difference between recorded and current monitors to the windows and the session;
 * monitors_ and surfaces_ stay parallel, one index for one monitor.
 */
#include "MonitorFollower.h"

#include <cstddef>

namespace parqueta {

bool MonitorFollower::Follow(std::span<const Output> now) {
  const LayoutChange change = CompareLayouts(monitors_, now);
  for (const LayoutChange::Moved& moved : change.moved) {
    SaverSurface& surface = *surfaces_[moved.index];
    monitors_[moved.index].area = moved.area;
    windows_.MoveWindow(surface, moved.area);
    // Resizing reads the surface's ClientSize, so the window has to move first.
    session_.SurfaceResized(surface);
  }
  for (const Output& monitor : change.added) {
    SaverSurface* surface = windows_.MakeWindow(monitor);
    // Left unrecorded, the monitor comes up as added again next time.
    if (surface == nullptr) continue;
    monitors_.push_back(monitor);
    surfaces_.push_back(surface);
    windows_.AttachForm(*surface, session_.AddWindow(*surface));
  }
  // The last first, so the indices of the others stay right.
  for (auto index = change.removed.rbegin(); index != change.removed.rend(); ++index) {
    SaverSurface& surface = *surfaces_[*index];
    if (!session_.RemoveWindow(surface)) return false;
    const auto at = static_cast<std::ptrdiff_t>(*index);
    monitors_.erase(monitors_.begin() + at);
    surfaces_.erase(surfaces_.begin() + at);
    // The form refers to this surface, so RemoveWindow drops it first.
    windows_.DestroyWindow(surface);
  }
  return true;
}

}  // namespace parqueta
