// SDL's video set up for one window titled "Bevel": the video subsystem, the window at a whole
// factor of the 640 x 480 screen, and the presenter of the chosen path. Gone with the object.
#pragma once

#include <memory>
#include <string>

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

  struct Opened;
  // The window, or the one-line reason there is none.
  static Opened Open(const VideoSettings& settings);

 private:
  Video() = default;
  SDL_Window* window_ = nullptr;  // owned: destroyed before SDL is shut down
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<WindowLoss> loss_;
};

struct Video::Opened {
  std::unique_ptr<Video> video;
  std::string error;
};

// The path BEVEL_PRESENT names ("framebuffer" or "renderer"), else the default.
std::optional<PresentPath> PresentPathFromEnvironment(std::string& error);

}  // namespace bevel::frontend
