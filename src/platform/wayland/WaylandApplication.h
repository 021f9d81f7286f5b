#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WaylandHandles.h"
#include "WaylandOutput.h"
#include "WaylandSeat.h"
#include "platform/linux/SaverLoop.h"
#include "shell/ExitStatus.h"
#include "shell/StartUp.h"
#include "platform/linux/LinuxServices.h"

namespace parqueta {
class SaverSession;
}

namespace parqueta::wayland {

class WaylandSurface;

// The saver program on one Wayland compositor: it owns the connection and the
// globals it binds (outputs, seats, the shells and managers), offers the shell
// its services, and gives the Linux event loop its connection.
class WaylandApplication final : public linux::LinuxServices, private linux::LoopConnection {
 public:
  explicit WaylandApplication(UniqueDisplay display);
  ~WaylandApplication() override;
  WaylandApplication(const WaylandApplication&) = delete;
  WaylandApplication& operator=(const WaylandApplication&) = delete;

  // Learns the compositor's globals and its outputs as they are now, waiting
  // at most kAnswerLimit for a compositor that does not answer. Nothing when
  // the saver can start; else the status to end with, after a line saying why:
  // 1 when the connection breaks or the basics (wl_compositor 4, wl_shm) are
  // missing, 3 (no display) when the compositor did not answer in time, 0 for
  // a signal (SIGTERM, SIGINT, SIGHUP) that came meanwhile, without a line.
  StartOutcome Initialise();
  static constexpr std::chrono::seconds kAnswerLimit{5};

  wl_display* Display() const { return display_.get(); }
  linux::SaverLoop& Loop() { return loop_; }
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
  // The session whose rules pick the window that takes the keyboard.
  void AttachSession(const SaverSession* session) { session_ = session; }
  // Where a key pressed on this surface goes, as the session decides (a
  // compositor may leave the keyboard on a surface the saver hid).
  WaylandSurface* KeyTarget(WaylandSurface* focus) const;

  // Readable once a signal asks the program to end: a wait of its own watches it.
  int SignalFd() const { return loop_.Signals().ReadEnd(); }
  // Runs until the program is asked to end, by the shell, a signal or the loss
  // of the compositor; update runs before each wait (outputs come and go).
  // Gives the exit status.
  int Run(const std::function<void()>& update);
  // The loop until done() holds or the deadline passes (a start that waits
  // for the compositor), with update before each wait.
  linux::SaverLoop::Ended RunUntil(const std::function<bool()>& done, const std::function<void()>& update,
                                   linux::Clock::time_point deadline);

  // SaverServices
  PointerShape ApplicationPointer() const override { return pointer_; }
  void SetApplicationPointer(PointerShape shape) override;

 private:
  static const wl_registry_listener kRegistryListener;
  void Global(std::uint32_t name, const char* interface, std::uint32_t version);
  void GlobalRemoved(std::uint32_t name);

  // LoopConnection
  int Fd() const override { return wl_display_get_fd(display_.get()); }
  bool DispatchPending() override;
  Readiness PrepareToSleep() override;
  bool FinishSleep(bool readable) override;

  UniqueDisplay display_;
  linux::SaverLoop loop_;
  const SaverSession* session_ = nullptr;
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
};

}  // namespace parqueta::wayland
