// The time from a click sent with xdotool until the window shows the change: starts
// `xdotool click 1` at the current pointer place and reads one pixel of the window until it
// differs from what it was. Prints milliseconds, and how long xdotool itself took.
// Usage: click_latency WINDOW_ID X Y
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: click_latency WINDOW_ID X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  auto read_pixel = [&] {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  const unsigned long before = read_pixel();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  pid_t child = 0;
  char arg0[] = "xdotool", arg1[] = "click", arg2[] = "1";
  char* args[] = {arg0, arg1, arg2, nullptr};
  if (posix_spawnp(&child, "xdotool", nullptr, nullptr, args, environ) != 0) return 1;
  double xdotool_ms = -1;
  bool reaped = false;
  while (Clock::now() - start < std::chrono::seconds(5)) {
    if (!reaped && waitpid(child, nullptr, WNOHANG) == child) {
      reaped = true;
      xdotool_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (read_pixel() != before) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (!reaped) {
        waitpid(child, nullptr, 0);  // the window showed the click before xdotool had ended
        xdotool_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      std::printf("%.2f %.2f\n", ms, xdotool_ms);
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
