// The colours a window shows from the moment it is all black until a frame holds every one of the
// colours WANT (0xRRGGBB each): reads the window's area X Y W H as fast as the server gives it and
// prints each colour seen in between, in hex, one a line, then "done"; "timeout" (status 1) when
// no such frame came within SECONDS. For the window test: nothing but black and the program's
// own picture may show between OK and a DOS program's first frame.
// Usage: frame_colours WINDOW_ID X Y W H SECONDS WANT...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

int Ignore(Display*, XErrorEvent*) {
  return 0;  // the window may be busy changing while it is read
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: frame_colours WINDOW_ID X Y W H SECONDS WANT...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSetErrorHandler(&Ignore);
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const unsigned int w = static_cast<unsigned int>(std::atoi(argv[4]));
  const unsigned int h = static_cast<unsigned int>(std::atoi(argv[5]));
  const int seconds = std::atoi(argv[6]);
  std::vector<unsigned long> wanted;
  for (int i = 7; i < argc; ++i) wanted.push_back(std::strtoul(argv[i], nullptr, 0));
  std::set<unsigned long> seen;
  bool black_once = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (image == nullptr) continue;
    std::set<unsigned long> frame;
    for (unsigned int row = 0; row < h; ++row)
      for (unsigned int column = 0; column < w; ++column)
        frame.insert(XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) &
                     0xFFFFFFul);
    XDestroyImage(image);
    if (!black_once) {
      black_once = frame.size() == 1 && *frame.begin() == 0;
      if (!black_once) continue;
    }
    seen.insert(frame.begin(), frame.end());
    bool all = true;
    for (const unsigned long colour : wanted) all = all && frame.count(colour) != 0;
    if (all) {
      for (const unsigned long colour : seen) std::printf("%06lx\n", colour);
      std::printf("done\n");
      return 0;
    }
  }
  std::printf("timeout\n");
  return 1;
}
