// The time from a key until the window shows the change: presses and releases the key KEYSYM
// (an X keysym name, "Return") through the XTEST extension, so nothing but the key is timed, and
// reads one pixel of WINDOW_ID at (PX, PY) until it is WANT (0xRRGGBB on a 24-bit display).
// Prints milliseconds from the key's release, or "timeout" after SECONDS (default 5). With
// --press, from the press instead, the key released at once: a terminal acts on the press.
// Usage: key_latency [--press] WINDOW_ID KEYSYM PX PY WANT [SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  const bool from_press = argc > 1 && std::strcmp(argv[1], "--press") == 0;
  if (from_press) {
    --argc;
    ++argv;
  }
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr, "usage: key_latency [--press] WINDOW_ID KEYSYM PX PY WANT [SECONDS]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "key_latency: the X server has no XTEST\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const KeySym keysym = XStringToKeysym(argv[2]);
  const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (code == 0) {
    std::fprintf(stderr, "key_latency: no key for %s\n", argv[2]);
    return 2;
  }
  const int px = std::atoi(argv[3]), py = std::atoi(argv[4]);
  const unsigned long want = std::strtoul(argv[5], nullptr, 0);
  const int timeout_s = argc == 7 ? std::atoi(argv[6]) : 5;
  const auto read_pixel = [&] {
    XImage* image = XGetImage(display, window, px, py, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    return pixel & 0xFFFFFFul;
  };
  using Clock = std::chrono::steady_clock;
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
  const auto pressed = Clock::now();
  // A key held a moment, unless it is timed from its press.
  if (!from_press) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
  const auto released = from_press ? pressed : Clock::now();
  while (Clock::now() - released < std::chrono::seconds(timeout_s)) {
    if (read_pixel() == want) {
      std::printf("%.2f\n",
                  std::chrono::duration<double, std::milli>(Clock::now() - released).count());
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
