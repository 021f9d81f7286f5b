// parqueta-put-cost: what one XShmPutImage costs against the pixels it sends, so
// the X11 surface can weigh merging areas against sending them apart.
//
//   parqueta-put-cost PUTS SIZE FRAMES
//
// Opens a 1920x1080 override-redirect window and sends FRAMES frames as fast as
// the server takes them, each PUTS shared-memory puts of SIZE x SIZE pixels at
// scattered places and an XSync, as the saver's tick ends. Prints one line:
// "puts size frames client_cpu_seconds". bench/x11/put_cost.sh reads the
// server's CPU around it and fits cost = a * puts + b * pixels.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Fail(const char* what) {
  std::fprintf(stderr, "parqueta-put-cost: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PUTS SIZE FRAMES\n", argv[0]);
    return 2;
  }
  const int puts = std::atoi(argv[1]);
  const int size = std::atoi(argv[2]);
  const int frames = std::atoi(argv[3]);
  if (puts < 1 || size < 1 || size > kHeight || frames < 1) return Fail("PUTS, SIZE and FRAMES must be positive");

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Fail("cannot open the display");
  if (!XShmQueryExtension(display)) return Fail("the display has no MIT-SHM");
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
  XMapRaised(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);

  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr, &segment,
                                  kWidth, kHeight);
  if (image == nullptr) return Fail("cannot make a shared image");
  const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * kHeight;
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) return Fail("cannot make a shared-memory segment");
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (image->data == reinterpret_cast<char*>(-1)) return Fail("cannot attach the segment");
  for (std::size_t i = 0; i < bytes; ++i) image->data[i] = static_cast<char>(i * 131 % 251);
  segment.readOnly = True;
  XShmAttach(display, &segment);
  XSync(display, False);

  // Places on a coarse lattice stepped by a prime, so puts scatter over the screen.
  const int columns = kWidth - size + 1;
  const int rows = kHeight - size + 1;
  unsigned long next = 0;
  const double start = ProcessSeconds();
  for (int frame = 0; frame < frames; ++frame) {
    for (int i = 0; i < puts; ++i) {
      next = (next + 7919) % (static_cast<unsigned long>(columns) * static_cast<unsigned long>(rows));
      const int x = static_cast<int>(next % static_cast<unsigned long>(columns));
      const int y = static_cast<int>(next / static_cast<unsigned long>(columns));
      XShmPutImage(display, window, gc, image, x, y, x, y, static_cast<unsigned>(size), static_cast<unsigned>(size),
                   False);
    }
    XSync(display, False);
  }
  const double used = ProcessSeconds() - start;
  std::printf("%d %d %d %.3f\n", puts, size, frames, used);

  XShmDetach(display, &segment);
  XSync(display, False);
  shmdt(segment.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
