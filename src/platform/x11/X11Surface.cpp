#include "X11Surface.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>

#include "X11Application.h"
#include "X11DisplayErrors.h"
#include "X11ErrorTrap.h"

namespace parqueta::x11 {

namespace {

constexpr auto kTimerInterval = std::chrono::milliseconds(TFormMain::kTimerIntervalMs);
constexpr int kOwnWindowWidth = 960;
constexpr int kOwnWindowHeight = 600;
// One XShmPutImage costs client and server about 0.5 us, a pixel in it about
// 0.5 ns (bench/x11/put_cost.sh on Xorg's dummy driver): a put is worth about
// 1000 pixels. The bound only matters for ticks far busier than full load.
constexpr PresentCost kPutCost{1000, 256};

void NameWindow(Display* display, Window window) {
  XStoreName(display, window, "Parqueta");
  XClassHint classHint{const_cast<char*>("parqueta"), const_cast<char*>("Parqueta")};
  XSetClassHint(display, window, &classHint);
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

std::string WindowName(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "window 0x%lx", window);
  return text;
}

}  // namespace

X11Surface::X11Surface(X11Application& application, Window window, Visual* visual, int depth, const Rect& area)
    : application_(application),
      window_(window),
      visual_(visual),
      depth_(depth),
      size_{area.Width(), area.Height()},
      copySource_(window),
      timer_(application.Loop(), [this] { form_->Timer1Timer(); }) {
  application_.Register(*this);
}

std::unique_ptr<X11Surface> X11Surface::ForMonitor(X11Application& application, const Rect& monitor) {
  Display* display = application.XDisplay();
  XSetWindowAttributes attributes{};
  // Override-redirect: no window manager moves or decorates it, so it covers its
  // monitor exactly. No background: the picture covers every pixel.
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), monitor.left, monitor.top,
                                      static_cast<unsigned>(monitor.Width()), static_cast<unsigned>(monitor.Height()),
                                      0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
  NameWindow(display, window);
  const int screen = DefaultScreen(display);
  std::unique_ptr<X11Surface> surface(
      new X11Surface(application, window, DefaultVisual(display, screen), DefaultDepth(display, screen), monitor));
  surface->owned_ = UniqueWindow(display, window);
  surface->monitorWindow_ = true;
  // Copied from the root before the window is mapped: the screen as the user left it.
  surface->copySource_ = DefaultRootWindow(display);
  surface->copyX_ = monitor.left;
  surface->copyY_ = monitor.top;
  return surface;
}

std::unique_ptr<X11Surface> X11Surface::OwnWindow(X11Application& application) {
  Display* display = application.XDisplay();
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  const Rect area{0, 0, kOwnWindowWidth, kOwnWindowHeight};
  const Window window = XCreateWindow(display, DefaultRootWindow(display), area.left, area.top,
                                      static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()), 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                                      &attributes);
  NameWindow(display, window);
  Atom deleteWindow = application.DeleteWindowAtom();
  XSetWMProtocols(display, window, &deleteWindow, 1);
  // Another client may destroy it (xkill, a window manager gone wrong): that ends
  // the saver quietly, like the loss of a daemon's window.
  DisplayErrors::Of(display).TolerateLossOf(window);
  std::unique_ptr<X11Surface> surface(
      new X11Surface(application, window, DefaultVisual(display, screen), DefaultDepth(display, screen), area));
  surface->owned_ = UniqueWindow(display, window);
  // The screen under the place it opens at, taken before it is mapped.
  surface->copySource_ = DefaultRootWindow(display);
  return surface;
}

Result<std::unique_ptr<X11Surface>> X11Surface::Foreign(X11Application& application, Window window) {
  using Made = Result<std::unique_ptr<X11Surface>>;
  Display* display = application.XDisplay();
  // From the first request on: the owner may destroy its window at any moment.
  if (window != DefaultRootWindow(display)) DisplayErrors::Of(display).TolerateLossOf(window);
  XWindowAttributes attributes{};
  {
    XErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes) || trap.Caught()) {
      return Made::Fail("there is no " + WindowName(window));
    }
  }
  if (attributes.c_class == InputOnly) return Made::Fail(WindowName(window) + " takes no drawing (InputOnly)");
  // Structure events tell when the window changes size or goes away; several
  // clients may ask for them on one window.
  XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
  std::unique_ptr<X11Surface> surface(new X11Surface(application, window, attributes.visual, attributes.depth,
                                                     {0, 0, attributes.width, attributes.height}));
  // Its owner shows it; what it shows now is where the picture starts.
  surface->mapped_ = true;
  return Made::Ok(std::move(surface));
}

X11Surface::~X11Surface() { application_.Unregister(*this); }

void X11Surface::ForgetWindow() {
  owned_.Release();
  // Made on a window that may have gone first: the server may never have made it,
  // and freeing it then would be an error of its own.
  gc_.Release();
  window_ = 0;
  mapped_ = false;
  timer_.Stop();
}

void X11Surface::CoverMonitor(const Rect& monitor) {
  XMoveResizeWindow(application_.XDisplay(), window_, monitor.left, monitor.top, static_cast<unsigned>(monitor.Width()),
                    static_cast<unsigned>(monitor.Height()));
  size_ = {monitor.Width(), monitor.Height()};
  copyX_ = monitor.left;
  copyY_ = monitor.top;
}

Result<Picture*> X11Surface::MakePicture(SurfaceSize size, PictureStart start) {
  Display* display = application_.XDisplay();
  buffer_.reset();
  auto made = XImageBuffer::Create(display, visual_, depth_, size.width, size.height);
  if (!made.Succeeded()) {
    return Result<Picture*>::Fail(owned_ ? made.Error() : WindowName(window_) + ": " + made.Error());
  }
  buffer_ = std::move(made.Value());
  if (!gc_ && window_ != 0) gc_ = UniqueGc(display, XCreateGC(display, window_, 0, nullptr));
  // A window that is covered or unmapped may not give its pixels; the picture then
  // starts black.
  if (start == PictureStart::ScreenCopy && window_ != 0) buffer_->CopyFrom(copySource_, copyX_, copyY_);
  return Result<Picture*>::Ok(&buffer_->Pixels());
}

void X11Surface::ShowAreas(const Picture&, std::span<const Rect> areas) {
  if (!buffer_ || !mapped_ || window_ == 0) return;
  for (const Rect& area : areas) buffer_->Put(window_, gc_.Get(), area);
  // The server reads shared memory when it gets to the request: wait until it
  // has, so the next tick does not paint under it.
  XSync(application_.XDisplay(), False);
}

std::optional<PresentCost> X11Surface::AreaCost() const { return kPutCost; }

void X11Surface::StartTimer() {
  // Measured from now, the end of the tick: a slow machine paints fewer ticks
  // rather than piling them up.
  timer_.Start(kTimerInterval);
}

void X11Surface::Show() {
  if (!owned_) return;  // another program's window is shown by its owner, a lost one by nobody
  XMapRaised(application_.XDisplay(), window_);
  mapped_ = true;
}

void X11Surface::Hide() {
  if (!owned_) return;
  XUnmapWindow(application_.XDisplay(), window_);
  mapped_ = false;
  application_.FocusKeyboardTarget();
}

}  // namespace parqueta::x11
