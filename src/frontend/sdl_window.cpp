// The window frontend: an SDL2 window titled "Bevel" showing the emulated monitor at a whole
// factor, with the machine's host behind it.
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "frontend/sdl_host.hpp"
#include "frontend/sdl_presenter.hpp"
#include "frontend/session.hpp"
#include "frontend/window.hpp"

namespace bevel::frontend {

namespace {

// Room the window manager's title bar may take from the desktop's usable height.
constexpr int kTitleBarAllowance = 32;

struct SdlVideo {
  ~SdlVideo() { SDL_Quit(); }
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

int ChosenScale(const Options& options) {
  if (options.scale && *options.scale > 0) return *options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return LargestScale(usable.w, usable.h - kTitleBarAllowance);
}

}  // namespace

int RunWindow(const Options& options) {
  // The framebuffer path is the default: on a machine without a GPU the renderer runs on a
  // software rasteriser that costs far more memory, threads and time a frame.
  PresentPath path = PresentPath::Framebuffer;
  if (const char* name = std::getenv("BEVEL_PRESENT"); name != nullptr && *name != '\0') {
    const auto named = PresentPathNamed(name);
    if (!named) {
      std::cerr << "bevel: BEVEL_PRESENT must be 'framebuffer' or 'renderer', not '" << name
                << "'\n";
      return 1;
    }
    path = *named;
  }
  if (path == PresentPath::Framebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that focuses the window is still a click for the shell.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "bevel: no display available (SDL: " << SDL_GetError() << "); use --headless\n";
    return 1;
  }
  const SdlVideo video;
  const int scale = ChosenScale(options);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow("Bevel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       machine::kScreenWidth * scale, machine::kScreenHeight * scale, flags));
  if (!window) {
    std::cerr << "bevel: cannot open the window (SDL: " << SDL_GetError() << "); use --headless\n";
    return 1;
  }
  SDL_SetWindowMinimumSize(window.get(), machine::kScreenWidth, machine::kScreenHeight);
  SDL_ShowCursor(SDL_DISABLE);  // the emulated driver draws its own pointer
  SDL_StartTextInput();

  std::unique_ptr<Presenter> presenter;
  try {
    presenter = MakePresenter(path, window.get());
  } catch (const std::runtime_error& error) {
    std::cerr << "bevel: cannot show the screen (" << error.what() << ")\n";
    return 1;
  }
  SdlHost host(window.get(), std::move(presenter), options.current_folder);
  const int status = RunShellSession(host, options, std::cerr, {});
  // Closing the window always ends Bevel cleanly, even from the failure report.
  return host.closed() ? 0 : status;
}

}  // namespace bevel::frontend
