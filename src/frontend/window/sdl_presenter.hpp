// Putting the frame on the window: either straight into the window's framebuffer (scaled here,
// only the changed rows sent), or through an SDL renderer and a streaming texture.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "frontend/window/present_areas.hpp"
#include "frontend/window/screen_frame.hpp"

struct SDL_Window;

namespace bevel::frontend {

enum class PresentPath { Framebuffer, Renderer };

// "framebuffer" or "renderer"; empty for none of them.
std::optional<PresentPath> PresentPathNamed(std::string_view name);

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The pixel layout the frame must be converted to.
  virtual PixelLayout pixel_layout() const = 0;
  // Shows what changed since the last present (all of it when `whole`) with the pointer over
  // it: the frame's changed rows, and the pointer's old and new place.
  virtual void Present(const ScreenFrame& frame, const PointerView& pointer, bool whole) = 0;
  // The window changed size or went to or from full screen.
  virtual void Resized() = 0;
  virtual const WindowLayout& layout() const = 0;
};

// Throws std::runtime_error with SDL's reason when the path cannot be set up.
std::unique_ptr<Presenter> MakePresenter(PresentPath path, SDL_Window* window);

}  // namespace bevel::frontend
