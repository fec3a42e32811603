// The time from a click until the window shows the change: moves the pointer over the window at
// (X, Y) in window coordinates, presses and releases the left button through the XTEST extension
// (no helper program to start, so nothing but the click is timed), and reads one pixel at
// (PX, PY) until it differs from what it was, or, given WANT (0xRRGGBB on a 24-bit display),
// until it is that. Prints milliseconds from the release; given a second pixel (QX, QY) and its
// colour, first the milliseconds until that one showed it, then the ones above.
// Usage: click_latency WINDOW_ID X Y PX PY [WANT [SECONDS [QX QY QWANT]]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 6 || argc > 11 || argc == 9 || argc == 10) {
    std::fprintf(stderr,
                 "usage: click_latency WINDOW_ID X Y PX PY [WANT [SECONDS [QX QY QWANT]]]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "click_latency: the X server has no XTEST\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int px = std::atoi(argv[4]), py = std::atoi(argv[5]);
  const bool wanted = argc >= 7;
  const unsigned long want = wanted ? std::strtoul(argv[6], nullptr, 0) : 0;
  const int timeout_s = argc >= 8 ? std::atoi(argv[7]) : 5;
  const bool second = argc == 11;
  const int qx = second ? std::atoi(argv[8]) : 0, qy = second ? std::atoi(argv[9]) : 0;
  const unsigned long qwant = second ? std::strtoul(argv[10], nullptr, 0) : 0;
  auto read_at = [&](int at_x, int at_y) {
    XImage* image = XGetImage(display, window, at_x, at_y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  auto read_pixel = [&] { return read_at(px, py); };
  XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the move reaches the shell
  const unsigned long before = read_pixel();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a press held a moment
  using Clock = std::chrono::steady_clock;
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  const auto released = Clock::now();
  auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - released).count();
  };
  double second_ms = -1;
  while (Clock::now() - released < std::chrono::seconds(timeout_s)) {
    if (second && second_ms < 0 && (read_at(qx, qy) & 0xFFFFFFul) == qwant) second_ms = since();
    const unsigned long now = read_pixel();
    if (wanted ? (now & 0xFFFFFFul) == want : now != before) {
      const double ms = since();
      if (second) std::printf("%.2f ", second_ms);
      std::printf("%.2f\n", ms);
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
