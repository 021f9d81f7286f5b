#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WaylandHandles.h"
#include "WaylandOutput.h"
#include "WaylandSeat.h"
#include "platform/linux/SignalPipe.h"
#include "shell/ExitStatus.h"
#include "platform/linux/LinuxServices.h"

namespace parqueta::wayland {

class WaylandSurface;

// The saver program on one Wayland compositor: it owns the connection and the
// globals it binds (outputs, seats, the shells and managers), offers the shell
// its services, and runs the one event loop.
class WaylandApplication final : public linux::LinuxServices {
 public:
  explicit WaylandApplication(UniqueDisplay display);
  ~WaylandApplication() override;
  WaylandApplication(const WaylandApplication&) = delete;
  WaylandApplication& operator=(const WaylandApplication&) = delete;

  // Learns the compositor's globals and its outputs as they are now. Fails
  // when the connection breaks or the basics (wl_compositor 4, wl_shm) are missing.
  Outcome Initialise();

  wl_display* Display() const { return display_.get(); }
  wl_compositor* Compositor() const { return compositor_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  // Null where the compositor does not offer it.
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_.get(); }
  xdg_wm_base* WmBase() const { return wmBase_.get(); }
  zwlr_screencopy_manager_v1* ScreenCopier() const { return screenCopier_.get(); }
  wp_viewporter* Viewporter() const { return viewporter_.get(); }
  wp_fractional_scale_manager_v1* FractionalScaleManager() const { return fractionalScale_.get(); }

  // In the order the compositor announced them; gone ones stay until forgotten.
  const std::vector<std::unique_ptr<WaylandOutput>>& Outputs() const { return outputs_; }
  void ForgetGoneOutputs();

  // Surfaces register while they exist, so input finds them.
  void Register(WaylandSurface& surface);
  void Unregister(WaylandSurface& surface);
  WaylandSurface* Find(wl_surface* surface) const;
  // Where a key pressed on this surface goes: the surface itself while it is
  // shown, else the one shown last that still is (a compositor may leave the
  // keyboard on a surface the saver hid).
  WaylandSurface* KeyTarget(WaylandSurface* focus) const;

  bool Quitting() const { return quit_; }
  // Runs until the program is asked to end, by the shell, a signal or the loss
  // of the compositor; update runs before each wait (outputs come and go).
  // Gives the exit status.
  int Run(const std::function<void()>& update);

  // SaverServices
  void Terminate() override { quit_ = true; }
  void TerminateWithError(const std::string& reason) override;
  PointerShape ApplicationPointer() const override { return pointer_; }
  void SetApplicationPointer(PointerShape shape) override;

 private:
  static const wl_registry_listener kRegistryListener;
  void Global(std::uint32_t name, const char* interface, std::uint32_t version);
  void GlobalRemoved(std::uint32_t name);
  void RunDueTimers();
  // Waits for events, the next timer or a signal and dispatches what came;
  // false when the connection broke or a signal asks the program to end.
  bool WaitAndDispatch();

  UniqueDisplay display_;
  linux::SignalPipe signals_;
  UniqueRegistry registry_;
  UniqueCompositor compositor_;
  UniqueShm shm_;
  UniqueLayerShell layerShell_;
  UniqueXdgWmBase wmBase_;
  UniqueScreenCopier screenCopier_;
  UniqueViewporter viewporter_;
  UniqueFractionalScaleManager fractionalScale_;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  std::vector<std::unique_ptr<WaylandSeat>> seats_;
  std::vector<WaylandSurface*> surfaces_;
  PointerShape pointer_ = PointerShape::Default;
  bool quit_ = false;
  int status_ = kExitOk;
};

}  // namespace parqueta::wayland
