#include "frontend/window/sdl_event_wait.hpp"

#include <poll.h>

#include <optional>

#include "frontend/window/sdl_x11.hpp"

namespace bevel::frontend {

namespace {
// SDL looks at least this often, as its own waits made it.
constexpr std::uint64_t kLongestWithoutLookMs = 1000;
}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11) && defined(BEVEL_HAVE_X11)

SdlEventWait::SdlEventWait(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  display_ = x11->display;
  connection_fd_ = ConnectionNumber(x11->display);
}

bool SdlEventWait::NothingNew() {
  if (display_ == nullptr) return false;
  if (SDL_GetTicks64() >= looked_at_ms_ + kLongestWithoutLookMs) return false;
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return false;
  // Sends what is buffered, then takes in what the server sent: one read of the socket.
  return XEventsQueued(static_cast<Display*>(display_), QueuedAfterFlush) == 0;
}

bool SdlEventWait::Wait(int timeout_ms, int wake_fd) {
  if (display_ == nullptr) return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
  if (!NothingNew()) return true;
  pollfd watched[2] = {{connection_fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  return ::poll(watched, wake_fd >= 0 ? 2 : 1, timeout_ms) > 0;
}

#else

SdlEventWait::SdlEventWait(SDL_Window*) {}

bool SdlEventWait::NothingNew() {
  return false;
}

bool SdlEventWait::Wait(int timeout_ms, int) {
  return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0;
}

#endif

void SdlEventWait::Looked() {
  looked_at_ms_ = SDL_GetTicks64();
}

}  // namespace bevel::frontend
