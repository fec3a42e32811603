// The time from a click until the window shows the change: moves the pointer over the window at
// (X, Y) in window coordinates, presses and releases the left button through the XTEST extension
// (no helper program to start, so nothing but the click is timed), and reads one pixel at
// (PX, PY) until it differs from what it was, or, given WANT (0xRRGGBB on a 24-bit display),
// until it is that. Prints milliseconds from the release.
// Usage: click_latency WINDOW_ID X Y PX PY [WANT] [SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 6 || argc > 8) {
    std::fprintf(stderr, "usage: click_latency WINDOW_ID X Y PX PY [WANT] [SECONDS]\n");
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
  auto read_pixel = [&] {
    XImage* image = XGetImage(display, window, px, py, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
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
  while (Clock::now() - released < std::chrono::seconds(timeout_s)) {
    const unsigned long now = read_pixel();
    if (wanted ? (now & 0xFFFFFFul) == want : now != before) {
      std::printf("%.2f\n",
                  std::chrono::duration<double, std::milli>(Clock::now() - released).count());
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
