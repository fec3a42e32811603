#include "frontend/window/sdl_window_loss.hpp"

#include <atomic>
#include <optional>

#include "frontend/window/sdl_x11.hpp"
#include "frontend/window/x_errors.hpp"

namespace bevel::frontend {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(BEVEL_HAVE_X11)

namespace {

// Read by the module's Xlib error handler, which has no room for a context of ours.
std::atomic<unsigned long> watched_window{0};
std::atomic<bool> window_lost{false};

// The X window behind `window` now; 0 when it is no X window.
unsigned long XWindowOf(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  return x11 ? x11->window : 0;
}

// An error on the watched window: it is gone.
bool TakesError(Display*, const XErrorEvent& error) {
  const unsigned long window = watched_window.load();
  if (window == 0 || error.resourceid != window) return false;
  window_lost = true;
  return true;
}

}  // namespace

WindowLoss::WindowLoss(SDL_Window* window) : window_(window) {
  const unsigned long x_window = XWindowOf(window);
  if (x_window == 0) return;
  watched_window = x_window;
  window_lost = false;
  TakeXErrors(&TakesError);
  // Every X event then also comes as a window-system event, the window's destruction among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

WindowLoss::~WindowLoss() {
  if (window_lost) return;
  watched_window = 0;
  StopTakingXErrors(&TakesError);
}

void WindowLoss::Look(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify) return;
  // A window SDL replaced is destroyed too; only the one it shows now counts.
  watched_window = XWindowOf(window_);
  if (x.xdestroywindow.window == watched_window.load()) window_lost = true;
}

bool WindowLoss::lost() const {
  return window_lost;
}

#else

WindowLoss::WindowLoss(SDL_Window* window) : window_(window) {}
WindowLoss::~WindowLoss() = default;
void WindowLoss::Look(const SDL_Event&) {}
bool WindowLoss::lost() const {
  return false;
}

#endif

}  // namespace bevel::frontend
