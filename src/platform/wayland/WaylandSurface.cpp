#include "WaylandSurface.h"

#include <algorithm>
#include <cstring>

#include "WaylandScreenCopy.h"
#include "WaylandApplication.h"
#include "WaylandOutput.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace parqueta::wayland {

namespace {

constexpr auto kTimerInterval = std::chrono::milliseconds(TFormMain::kTimerIntervalMs);
// The changed areas go into the buffers as the picture recorded them (copying a
// merged area would copy unchanged pixels, into each of two buffers); only the
// damage sent with a commit is merged, at about 2000 pixels a rectangle: a full-
// load tick's 400 dots go as about 220 rectangles of 150,000 pixels in all.
// Headless sway (pixman) redraws about as much whatever the damage and pays a
// little for each rectangle; headless KWin pays for the damaged pixels, and a
// damage of a million pixels (32000 a rectangle, 64 at most) cost it more than
// the dots one by one (bench/wayland/measure.sh). The bound keeps a commit
// after ticks that piled up while the compositor was slow to a few hundred
// requests: thousands in one commit could fill the connection's socket faster
// than a busy compositor reads it (libwayland then drops the connection:
// "Resource temporarily unavailable").
constexpr PresentCost kDamageCost{2000, 256};

// Copies one area of the picture into a buffer of the same size.
void CopyArea(const Picture& picture, ShmBuffer& buffer, const Rect& area) {
  const Rect clipped = Intersection(area, Intersection(picture.Bounds(), {0, 0, buffer.Width(), buffer.Height()}));
  if (clipped.Empty()) return;
  const auto bytes = static_cast<std::size_t>(clipped.Width()) * sizeof(Pixel);
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    std::memcpy(buffer.Data() + static_cast<std::ptrdiff_t>(y) * buffer.Stride() +
                    static_cast<std::ptrdiff_t>(clipped.left) * 4,
                picture.Row(y) + clipped.left, bytes);
  }
}

}  // namespace

WaylandSurface::WaylandSurface(WaylandApplication& application, WaylandOutput& output)
    : application_(application), output_(output), timer_(application.Loop(), [this] {
        if (form_ != nullptr) form_->Timer1Timer();
      }) {
  static const wp_fractional_scale_v1_listener scaleListener = {
      .preferred_scale = &WaylandSurface::PreferredScale,
  };
  surface_.reset(wl_compositor_create_surface(application_.Compositor()));
  if (application_.Viewporter() != nullptr) {
    viewport_.reset(wp_viewporter_get_viewport(application_.Viewporter(), surface_.get()));
    if (application_.FractionalScaleManager() != nullptr) {
      fractionalScale_.reset(
          wp_fractional_scale_manager_v1_get_fractional_scale(application_.FractionalScaleManager(), surface_.get()));
      wp_fractional_scale_v1_add_listener(fractionalScale_.get(), &scaleListener, this);
    }
  }
  role_ = MakeCoveringRole(application_, surface_.get(), output_, *this);
  // No buffer yet: this commit only asks for a configure; nothing shows.
  wl_surface_commit(surface_.get());
  application_.Register(*this);
}

WaylandSurface::~WaylandSurface() {
  application_.Unregister(*this);
  // The surface's roles and extensions go before the surface itself.
  frame_.reset();
  role_.reset();
  fractionalScale_.reset();
  viewport_.reset();
  surface_.reset();
}

void WaylandSurface::RoleConfigured(SurfaceSize logical) {
  logical_ = logical;
  if (logical_.width == 0 || logical_.height == 0) {
    // The compositor left the size to us though the role asks for the whole
    // output: the output's own mode is the best guess.
    const SurfaceSize mode = output_.Pixels();
    const int scale = std::max(1, output_.Scale());
    logical_ = {std::max(1, mode.width / scale), std::max(1, mode.height / scale)};
  }
  Replan();
  configured_ = true;
}

void WaylandSurface::RoleClosed() {
  closed_ = true;
  shown_ = false;
  timer_.Stop();
}

void WaylandSurface::PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
  auto* self = static_cast<WaylandSurface*>(data);
  self->fractional120_ = scale120;
  if (self->configured_) self->Replan();
}

void WaylandSurface::OutputChanged() {
  if (configured_) Replan();
}

void WaylandSurface::Replan() {
  plan_ = PlanBuffer(logical_, output_.Scale(), viewport_ ? fractional120_ : 0,
                     viewport_ ? output_.Pixels() : SurfaceSize{});
  if (!picture_) return;
  if (plan_.buffer == madeFor_.buffer) {
    // The same pixels on another logical size or scale (800x600 at scale 1,
    // then 400x300 at scale 2): the picture stays, only the way the compositor
    // maps it changes, with the next commit.
    madeFor_ = plan_;
    madeLogical_ = logical_;
    if (shown_) {
      unshown_.Add(picture_->Bounds());
      Present();
    }
  }
  // Other pixels: the follower sees the new size as its output's and the
  // session makes the window a new picture.
}

std::pair<int, int> WaylandSurface::ToPixels(double x, double y) const {
  return {LogicalToPixel(x, logical_.width, plan_.buffer.width), LogicalToPixel(y, logical_.height, plan_.buffer.height)};
}

Result<Picture*> WaylandSurface::MakePicture(SurfaceSize size, PictureStart start) {
  frame_.reset();
  for (auto& buffer : buffers_) buffer.reset();
  picture_.reset();
  unshown_.Clear();
  for (auto& buffer : buffers_) {
    auto made = ShmBuffer::Create(application_.Shm(), size.width, size.height, size.width * 4,
                                  WL_SHM_FORMAT_XRGB8888);
    if (!made.Succeeded()) return Result<Picture*>::Fail(made.Error());
    buffer = std::move(made.Value());
    buffer->OnRelease(&WaylandSurface::BufferReleased, this);
  }
  picture_ = std::make_unique<Picture>(size.width, size.height);
  madeFor_ = plan_;
  madeFor_.buffer = size;
  madeLogical_ = logical_;
  if (start == PictureStart::ScreenCopy) {
    // Where the compositor copies no screens, or this copy fails, the picture
    // starts black.
    static_cast<void>(screenCopies_ != nullptr ? screenCopies_->CopyInto(output_, *picture_)
                                               : CopyOutputInto(application_, output_, *picture_));
  }
  for (auto& buffer : buffers_) buffer->Stale().Add(picture_->Bounds());
  picture_->ForgetChanges();
  if (shown_) unshown_.Add(picture_->Bounds());
  return Result<Picture*>::Ok(picture_.get());
}

void WaylandSurface::ShowAreas(const Picture&, std::span<const Rect> areas) {
  if (!shown_ || !picture_) return;
  unshown_.Add(areas);
  for (auto& buffer : buffers_) buffer->Stale().Add(areas);
  Present();
}

// The buffers copy the areas as the picture recorded them (a merged area would
// copy unchanged pixels, into each of two buffers); Present merges the damage.
std::optional<PresentCost> WaylandSurface::AreaCost() const { return std::nullopt; }

void WaylandSurface::Present() {
  if (!shown_ || !picture_ || unshown_.Empty() || frame_) return;
  // While the compositor holds both buffers the areas wait (folded, so the wait
  // costs no memory) for the next release or frame.
  ShmBuffer* free = nullptr;
  for (auto& buffer : buffers_) {
    if (!buffer->Busy()) {
      free = buffer.get();
      break;
    }
  }
  if (free == nullptr) return;
  for (const Rect& area : free->Stale().Areas()) CopyArea(*picture_, *free, area);
  free->Stale().Clear();

  wl_surface* surface = surface_.get();
  wl_surface_attach(surface, free->Handle(), 0, 0);
  if (madeFor_.viewport) {
    wl_surface_set_buffer_scale(surface, 1);
    wp_viewport_set_destination(viewport_.get(), madeLogical_.width, madeLogical_.height);
  } else {
    wl_surface_set_buffer_scale(surface, madeFor_.bufferScale);
  }
  for (const Rect& area : damageMerger_.Merge(unshown_.Areas(), kDamageCost)) {
    wl_surface_damage_buffer(surface, area.left, area.top, area.Width(), area.Height());
  }
  unshown_.Clear();
  // A frame callback that never comes means the surface is not being drawn
  // (hidden, or its output is off): nothing more is sent until it comes.
  static const wl_callback_listener frameListener = {.done = &WaylandSurface::FrameDone};
  frame_.reset(wl_surface_frame(surface));
  wl_callback_add_listener(frame_.get(), &frameListener, this);
  wl_surface_commit(surface);
  free->MarkBusy();
}

void WaylandSurface::FrameDone(void* data, wl_callback*, std::uint32_t) {
  auto* self = static_cast<WaylandSurface*>(data);
  self->frame_.reset();
  self->Present();
}

void WaylandSurface::BufferReleased(void* data) { static_cast<WaylandSurface*>(data)->Present(); }

void WaylandSurface::StartTimer() {
  // Measured from now, the end of the tick, as on every platform.
  timer_.Start(kTimerInterval);
}

void WaylandSurface::Show() {
  if (closed_ || shown_ || !picture_) return;
  shown_ = true;
  unshown_.Add(picture_->Bounds());
  Present();
}

void WaylandSurface::Hide() {
  if (!shown_) return;
  shown_ = false;
  frame_.reset();
  // A null buffer unmaps the surface, whatever its role; the output shows what
  // is beneath.
  wl_surface_attach(surface_.get(), nullptr, 0, 0);
  wl_surface_commit(surface_.get());
}

}  // namespace parqueta::wayland
