// bevel-gl-renderer: names the OpenGL renderer of the X display (DISPLAY) on one line, as a
// program that draws through GLX there gets it, and exits 0; exits 1, printing nothing, where
// there is none. Bevel's window runs it once, in a process of its own, to tell whether the
// display's OpenGL is only a software rasteriser (loading OpenGL costs tens of milliseconds and
// megabytes that Bevel's own process has no use for).
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int status = 1;
  int wanted[] = {GLX_RGBA, None};
  if (XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), wanted)) {
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // A drawable for the context, never mapped: nothing shows.
    const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap, &attributes);
    if (GLXContext context = glXCreateContext(display, visual, nullptr, True)) {
      if (glXMakeCurrent(display, window, context)) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (renderer != nullptr && *renderer != '\0') {
          std::printf("%s\n", renderer);
          status = 0;
        }
        glXMakeCurrent(display, None, nullptr);
      }
      glXDestroyContext(display, context);
    }
    XDestroyWindow(display, window);
    XFreeColormap(display, attributes.colormap);
    XFree(visual);
  }
  XCloseDisplay(display);
  return status;
}
