// Another X client can destroy the window outright (`xdotool windowclose` does) rather than ask
// it to close. Xlib answers the errors SDL then meets on the dead window by ending the process
// with status 1; while a WindowLoss stands, those errors and the window's destruction count as
// the window being closed instead. Off X11 it does nothing.
#pragma once

#include <SDL.h>

namespace bevel::frontend {

class WindowLoss {
 public:
  explicit WindowLoss(SDL_Window* window);
  // Its errors are no longer taken (x_errors.hpp), unless the window was lost: SDL is then left
  // as it stands (see Video), and its connections close with the process.
  ~WindowLoss();
  WindowLoss(const WindowLoss&) = delete;
  WindowLoss& operator=(const WindowLoss&) = delete;

  // A window-system event (SDL_SYSWMEVENT) that may tell of the window's destruction.
  void Look(const SDL_Event& event);
  bool lost() const;

 private:
  // SDL may put a new X window behind it (a renderer of another kind needs one), so the X window
  // watched is looked up again as events come.
  [[maybe_unused]] SDL_Window* window_;  // looked at only where X11 is built in
};

}  // namespace bevel::frontend
