// Reference programs for the idle measurement: a minimal SDL2 window that only waits for events
// (the floor), or one that polls and presents every frame (a busy loop).
// Usage: idle_floor wait|busy [framebuffer|renderer]
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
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
