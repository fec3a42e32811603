// Moves the pointer through the XTEST extension at a steady rate, round an ellipse inside the
// box of WIDTH x HEIGHT at (X, Y) on the screen, for SECONDS; no program is started for a move,
// so only the moves themselves load the server. Prints the moves made.
// Usage: pointer_mover X Y WIDTH HEIGHT MOVES_PER_SECOND SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: pointer_mover X Y WIDTH HEIGHT MOVES_PER_SECOND SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "pointer_mover: the X server has no XTEST\n");
    return 1;
  }
  const double left = std::atof(argv[1]), top = std::atof(argv[2]);
  const double width = std::atof(argv[3]), height = std::atof(argv[4]);
  const double rate = std::atof(argv[5]), seconds = std::atof(argv[6]);
  const long moves = std::lround(rate * seconds);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto step = std::chrono::duration<double>(1.0 / rate);
  for (long i = 0; i < moves; ++i) {
    // One turn round the ellipse a second, whatever the rate.
    const double angle = 2 * M_PI * static_cast<double>(i) / rate;
    const int x = static_cast<int>(left + width / 2 + 0.4 * width * std::cos(angle));
    const int y = static_cast<int>(top + height / 2 + 0.4 * height * std::sin(angle));
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(step * (i + 1)));
  }
  XSync(display, False);
  std::printf("%ld\n", moves);
  XCloseDisplay(display);
  return 0;
}
