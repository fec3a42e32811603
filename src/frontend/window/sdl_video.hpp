// SDL's video set up for one window titled "Bevel": the video subsystem, the window at a whole
// factor of the 640 x 480 screen, and the presenter of the chosen path. Gone with the object.
#pragma once

#include <memory>

#include "frontend/problem.hpp"
#include "frontend/window/sdl_presenter.hpp"
#include "frontend/window/sdl_window_loss.hpp"

struct SDL_Window;

namespace bevel::frontend {

struct VideoSettings {
  int scale = 0;  // 0: the largest that fits the desktop
  bool fullscreen = false;
  PresentPath path = PresentPath::Framebuffer;
};

class Video {
 public:
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  SDL_Window* window() const { return window_; }
  // The presenter, handed over once to whoever shows the screen.
  std::unique_ptr<Presenter> TakePresenter() { return std::move(presenter_); }
  // Tells when another client destroyed the window.
  WindowLoss* loss() const { return loss_.get(); }

  // The window, or why there is none.
  static Result<std::unique_ptr<Video>> Open(const VideoSettings& settings);

 private:
  Video() = default;
  SDL_Window* window_ = nullptr;  // owned: destroyed before SDL is shut down
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<WindowLoss> loss_;
};

// The scale a window opens at: `requested`, or for 0 the largest whose window fits the usable
// part of the first display with room for a title bar.
int WindowScale(int requested);

// The path BEVEL_PRESENT names ("framebuffer" or "renderer"), else the default.
Result<PresentPath> PresentPathFromEnvironment();

}  // namespace bevel::frontend
