// The time from starting a program until its first frame shows: starts COMMAND, looks for the
// top-level window whose class is CLASS and reads its pixel (PX, PY) until it is WANT (0xRRGGBB
// on a 24-bit display). Prints milliseconds from the start; the program is left running. With
// --mapped, first the milliseconds until the window was mapped (seen by the pixel loop, so
// within one look of it), then the first frame's.
// Usage: first_frame [--mapped] CLASS PX PY WANT COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

int Ignore(Display*, XErrorEvent*) {
  return 0;  // the window may go while it is looked at
}

// The top-level window of class `wanted`, or 0.
Window Find(Display* display, const char* wanted) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, children[i], &hint) == 0) continue;
    if (hint.res_class != nullptr && std::strcmp(hint.res_class, wanted) == 0) found = children[i];
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  const bool report_map = argc > 1 && std::strcmp(argv[1], "--mapped") == 0;
  if (report_map) {
    --argc;
    ++argv;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: first_frame [--mapped] CLASS PX PY WANT COMMAND [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSetErrorHandler(&Ignore);
  const int px = std::atoi(argv[2]), py = std::atoi(argv[3]);
  const unsigned long want = std::strtoul(argv[4], nullptr, 0);
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  // What the program prints is not ours to pass on.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[5], &quiet, nullptr, argv + 5, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return 1;
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  };
  Window window = 0;
  double mapped_ms = -1;
  while (Clock::now() - started < std::chrono::seconds(20)) {
    if (window == 0) window = Find(display, argv[1]);
    if (window == 0) continue;
    if (report_map && mapped_ms < 0) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, window, &attributes) != 0 &&
          attributes.map_state == IsViewable)
        mapped_ms = since();
    }
    XImage* image = XGetImage(display, window, px, py, 1, 1, AllPlanes, ZPixmap);
    // A program may destroy its window and make the next (DOSBox does, for OpenGL): a window
    // that cannot be read any more is looked for again.
    if (image == nullptr) {
      window = 0;
      continue;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    if (pixel == want) {
      const double frame_ms = since();
      if (report_map) std::printf("%.2f ", mapped_ms < 0 ? frame_ms : mapped_ms);
      std::printf("%.2f\n", frame_ms);
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
