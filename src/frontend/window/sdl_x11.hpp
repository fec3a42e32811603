// The X11 window behind an SDL window, where SDL draws through X11 (XWayland too).
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace bevel::frontend {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(BEVEL_HAVE_X11)

struct X11Window {
  Display* display;  // SDL's own connection
  Window window;
};

// The X display and window behind `window` now; none when it is no X11 window. SDL may put a
// new X window behind it (a renderer of another kind needs one), so it is worth asking again.
inline std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
    return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

#endif

}  // namespace bevel::frontend
