// Another X client that names its window as DOSBox's would be named, for the window test: a small
// window at X Y with the class CLASS and the _NET_WM_PID PID ("self" for its own, "none" for no
// such property). Its window's id and its own pid are written into ID_FILE once the window is
// mapped; then it waits, at most two minutes, to be ended.
// Usage: hostile_window CLASS PID X Y ID_FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: hostile_window CLASS PID X Y ID_FILE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "hostile_window: no display\n");
    return 1;
  }
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), std::atoi(argv[3]),
                          std::atoi(argv[4]), 120, 90, 0, 0, WhitePixel(display, 0));
  XClassHint hint;
  hint.res_name = argv[1];
  hint.res_class = argv[1];
  XSetClassHint(display, window, &hint);
  if (std::strcmp(argv[2], "none") != 0) {
    const long pid =
        std::strcmp(argv[2], "self") == 0 ? static_cast<long>(::getpid()) : std::atol(argv[2]);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  }
  XMapWindow(display, window);
  XSync(display, False);
  const std::string part = std::string(argv[5]) + ".part";
  FILE* out = std::fopen(part.c_str(), "w");
  if (out == nullptr) return 1;
  std::fprintf(out, "0x%lx %ld\n", window, static_cast<long>(::getpid()));
  std::fclose(out);
  std::rename(part.c_str(), argv[5]);
  for (int i = 0; i < 1200; ++i) {
    ::usleep(100000);
    if (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
  XCloseDisplay(display);
  return 0;
}
