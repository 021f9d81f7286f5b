#pragma once

#include <wayland-client.h>

#include <array>
#include <memory>
#include <utility>

#include "WaylandAreaList.h"
#include "WaylandBufferPlan.h"
#include "WaylandShmBuffer.h"
#include "WaylandHandles.h"
#include "WaylandSurfaceRole.h"
#include "shell/FormMain.h"
#include "platform/linux/SaverLoop.h"
#include "shell/SaverSurface.h"

namespace parqueta::wayland {

class ScreenCopies;
class WaylandApplication;
class WaylandOutput;

// One saver window on Wayland: a surface over everything on one output (its
// role, a layer surface or a fullscreen window, is the shell's part), exactly
// the output's size in real pixels, showing a picture through two
// shared-memory buffers that take turns (one is written while the compositor
// holds the other). Only the changed areas are copied into a buffer and damaged.
class WaylandSurface final : public SaverSurface, private WaylandRoleEvents {
 public:
  // Asks for the surface; it has a size once the compositor has configured it.
  WaylandSurface(WaylandApplication& application, WaylandOutput& output);
  ~WaylandSurface() override;
  WaylandSurface(const WaylandSurface&) = delete;
  WaylandSurface& operator=(const WaylandSurface&) = delete;

  wl_surface* Handle() const { return surface_.get(); }
  WaylandOutput& Output() const { return output_; }
  bool Configured() const { return configured_; }
  bool Shown() const { return shown_; }
  // The compositor took the surface away (its output is going, or for reasons
  // of its own).
  bool Closed() const { return closed_; }
  // The compositor asked the window to close since the last call.
  bool TakeCloseRequest() { return std::exchange(closeRequested_, false); }
  // The output's scale changed.
  void OutputChanged();

  // Null until the session has a window for the surface.
  TFormMain* Form() const { return form_; }
  void SetForm(TFormMain& form) { form_ = &form; }
  // Copies taken for every output together (the saver's start): the next
  // picture that starts from the screen takes this surface's from them instead
  // of asking for one of its own. Null again once they are gone.
  void UseScreenCopies(const ScreenCopies* copies) { screenCopies_ = copies; }
  // A pointer position in logical units as a pixel of the picture.
  std::pair<int, int> ToPixels(double x, double y) const;

  // SaverSurface
  SurfaceSize ClientSize() const override { return plan_.buffer; }
  Result<Picture*> MakePicture(SurfaceSize size, PictureStart start) override;
  void ShowAreas(const Picture& picture, std::span<const Rect> areas) override;
  std::optional<PresentCost> AreaCost() const override;
  void StartTimer() override;
  void StopTimer() override { timer_.Stop(); }
  bool TimerRunning() const override { return timer_.Running(); }
  void Show() override;
  void Hide() override;

 private:
  // WaylandRoleEvents
  void RoleConfigured(SurfaceSize logical) override;
  void RoleClosed() override;
  void RoleCloseRequested() override { closeRequested_ = true; }

  static void PreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
  static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void BufferReleased(void* data);

  void Replan();
  // Sends what is waiting, when a buffer is free and the last frame was drawn.
  void Present();

  WaylandApplication& application_;
  WaylandOutput& output_;
  UniqueSurface surface_;
  UniqueViewport viewport_;
  UniqueFractionalScale fractionalScale_;
  std::unique_ptr<WaylandSurfaceRole> role_;
  SurfaceSize logical_;
  std::uint32_t fractional120_ = 0;
  BufferPlan plan_;
  // The plan the picture and buffers were made for.
  BufferPlan madeFor_;
  SurfaceSize madeLogical_;
  bool configured_ = false;
  bool closed_ = false;
  bool closeRequested_ = false;
  bool shown_ = false;

  std::unique_ptr<Picture> picture_;
  std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
  // Changed since the compositor last got a buffer.
  AreaList unshown_;
  AreaMerger damageMerger_;
  UniqueCallback frame_;

  linux::TickTimer timer_;
  TFormMain* form_ = nullptr;
  const ScreenCopies* screenCopies_ = nullptr;
};

}  // namespace parqueta::wayland
