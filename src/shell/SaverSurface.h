#pragma once

#include <optional>
#include <span>

#include "common/Result.h"
#include "shell/AreaMerge.h"
#include "engine/Picture.h"
#include "engine/Rect.h"

namespace parqueta {

// How a new picture begins.
enum class PictureStart {
  ScreenCopy,  // what the screen shows in the area the surface covers
  Black,       // nothing yet: the caller fills it
};

struct SurfaceSize {
  int width = 0;
  int height = 0;
  bool operator==(const SurfaceSize&) const = default;
};

// One saver window as a platform draws it: pixels on the screen, a 40 ms timer,
// shown or hidden. It knows none of the saver's rules: TFormMain decides what
// happens, the surface only does it.
class SaverSurface {
 public:
  virtual ~SaverSurface() = default;

  // The size of the area the surface covers, in pixels.
  virtual SurfaceSize ClientSize() const = 0;
  // Makes the surface's picture at that size, in a form the surface can show
  // directly; the picture before it, if any, is gone. Fails with the reason when
  // no picture can be made (no memory, a pixel format the surface cannot show).
  virtual Result<Picture*> MakePicture(SurfaceSize size, PictureStart start) = 0;
  // Puts these areas of the picture on the screen (nothing while hidden).
  virtual void ShowAreas(const Picture& picture, std::span<const Rect> areas) = 0;
  // What a request costs here against a pixel, and how many requests a tick may
  // make: a tick's changes are merged by that before they are shown. Nothing:
  // they are shown as the picture recorded them.
  virtual std::optional<PresentCost> AreaCost() const = 0;

  // The timer. Stopping a stopped timer or starting a running one is harmless.
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  virtual bool TimerRunning() const = 0;

  // Shows the window in front, where it takes the keyboard; hiding gives the
  // keyboard to another of the program's windows.
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace parqueta
