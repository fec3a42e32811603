// Reference programs for the idle measurement: a minimal SDL2 window that only waits for events
// (the floor), or one that polls and presents every frame (a busy loop); and the floor of a
// moving pointer: a window that waits for events and, on each move, draws a 16 x 16 pointer at
// the new place over the picture and shows the two places it changed, at a scale.
// Usage: idle_floor wait|busy [framebuffer|renderer]
//        idle_floor pointer SCALE|full
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Pointer(const char* scale_text) {
  const bool full = std::strcmp(scale_text, "full") == 0;
  const int scale = full ? 1 : std::atoi(scale_text);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_Window* window = SDL_CreateWindow("pointer floor", 0, 0, 640 * scale, 480 * scale,
                                        full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  const int size = 16 * (full ? std::max(1, surface->h / 480) : scale);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 128));
  SDL_UpdateWindowSurface(window);
  SDL_Rect last{0, 0, 0, 0};
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) return 0;
    if (event.type != SDL_MOUSEMOTION) continue;
    // The picture back where the pointer was, the pointer at its new place.
    SDL_FillRect(surface, &last, SDL_MapRGB(surface->format, 0, 128, 128));
    SDL_Rect now{event.motion.x, event.motion.y, size, size};
    SDL_FillRect(surface, &now, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_Rect changed[2] = {now, last};
    SDL_UpdateWindowSurfaceRects(window, changed, last.w > 0 ? 2 : 1);
    last = now;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "pointer") == 0) return Pointer(argv[2]);
  const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
  const bool renderer = argc > 2 && std::strcmp(argv[2], "renderer") == 0;
  if (!renderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("idle floor", 0, 0, 640, 480, 0);
  SDL_Renderer* render = renderer ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = render ? SDL_CreateTexture(render, SDL_PIXELFORMAT_ARGB8888,
                                                    SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                : nullptr;
  SDL_Surface* surface = render ? nullptr : SDL_GetWindowSurface(window);
  static Uint32 pixels[640 * 480];
  for (;;) {
    SDL_Event event;
    if (busy) {
      while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) return 0;
      if (render) {
        SDL_UpdateTexture(texture, nullptr, pixels, 640 * 4);
        SDL_RenderCopy(render, texture, nullptr, nullptr);
        SDL_RenderPresent(render);
      } else {
        SDL_UpdateWindowSurface(window);
      }
      (void)surface;
      SDL_Delay(16);
    } else if (SDL_WaitEvent(&event) && event.type == SDL_QUIT) {
      return 0;
    }
  }
}
