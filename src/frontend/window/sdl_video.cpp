#include "frontend/window/sdl_video.hpp"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bevel::frontend {

namespace {

// Room the window manager's title bar may take from the desktop's usable height.
constexpr int kTitleBarAllowance = 32;

}  // namespace

int WindowScale(int requested) {
  if (requested > 0) return requested;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return LargestScale(usable.w, usable.h - kTitleBarAllowance);
}

Video::~Video() {
  presenter_.reset();
  // A window another client destroyed is left to the process's end: destroying it, and SDL's
  // wake-ups sent to it, would only come back as errors once SDL has put Xlib's own handler
  // back, which ends the process with status 1.
  if (loss_ != nullptr && loss_->lost()) return;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // SDL counts its users: another window of this process keeps it running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

Result<std::unique_ptr<Video>> Video::Open(const VideoSettings& settings) {
  // The framebuffer path writes the window's own pixels; without this hint SDL would put a
  // renderer behind the window surface.
  if (settings.path == PresentPath::Framebuffer)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that focuses the window is still a click for the shell.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a display server SDL would probe its drivers noisily and end on one that shows
  // nothing; a user who wants one of those names it in SDL_VIDEODRIVER.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
    return Problem{
        "no display available (SDL: neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless"};
  if (!set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return Problem{std::string("no display available (SDL: ") + SDL_GetError() +
                   "); use --headless"};
  std::unique_ptr<Video> video(new Video());
  // SDL falls back to drivers that show nothing; only a user who names one gets it.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked))
    return Problem{"no display available (SDL: only its '" + driver +
                   "' driver, which shows nothing); use --headless"};
  const int scale = WindowScale(settings.scale);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  video->window_ =
      SDL_CreateWindow("Bevel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       console::kScreenWidth * scale, console::kScreenHeight * scale, flags);
  if (video->window_ == nullptr)
    return Problem{std::string("cannot open the window (SDL: ") + SDL_GetError() +
                   "); use --headless"};
  SDL_SetWindowMinimumSize(video->window_, console::kScreenWidth, console::kScreenHeight);
  SDL_ShowCursor(SDL_DISABLE);  // the emulated driver draws its own pointer
  SDL_StartTextInput();
  try {
    video->presenter_ = MakePresenter(settings.path, video->window_);
  } catch (const std::runtime_error& error) {
    return Problem{std::string("cannot show the screen (") + error.what() + ")"};
  }
  // Once the presenter stands: making a renderer may have put a new X window behind the window.
  video->loss_ = std::make_unique<WindowLoss>(video->window_);
  return video;
}

Result<PresentPath> PresentPathFromEnvironment() {
  // The framebuffer path is the default: without a GPU the renderer runs on a software
  // rasteriser that costs far more memory, threads and time a frame.
  const char* name = std::getenv("BEVEL_PRESENT");
  if (name == nullptr || *name == '\0') return PresentPath::Framebuffer;
  if (const auto path = PresentPathNamed(name)) return *path;
  return Problem{std::string("BEVEL_PRESENT must be 'framebuffer' or 'renderer', not '") + name +
                 "'"};
}

}  // namespace bevel::frontend
