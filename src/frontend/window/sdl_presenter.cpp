/*
 * Draws the emulated screen and its pointer into an SDL window in one of two ways, chosen by
 * MakePresenter. The framebuffer way scales rows on the CPU, repaints only the areas that changed
 * and remembers the last pointer so that its old place is repainted too. The renderer way uploads
 * changed rows to a texture and redraws the whole output each time. In both, Resized works out the
 * layout that the following Present calls draw by, so it must run after a change of size and
 * before the next Present.
 */
#include "frontend/window/sdl_presenter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bevel::frontend {

namespace {

constexpr std::uint32_t kPointerOutline = 0x000000;
constexpr std::uint32_t kPointerFill = 0xFFFFFF;

// SDL keeps only its latest error message, so this has to be called right after the call that
// failed, before another SDL call can replace the text.
std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

// Scales the frame on the CPU into the window's own framebuffer and sends only the rows that
// changed: the cheapest path where the renderer would run on a software rasteriser.
class FramebufferPresenter final : public Presenter {
 public:
  explicit FramebufferPresenter(SDL_Window* window) : window_(window) {
    // Comes first because the pixel format is read from the surface it fetches.
    Resized();
    const SDL_PixelFormat* format = surface_->format;
    pixels_ = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
    outline_ = pixels_.Pack({0, 0, 0}) | kPointerOutline;
    fill_ = pixels_.Pack({255, 255, 255});
  }

  PixelLayout pixel_layout() const override { return pixels_; }
  const WindowLayout& layout() const override { return layout_; }

  void Resized() override {
    // SDL invalidates the window's surface when the window changes size, so the old pointer must
    // not be used after that.
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) throw SdlError("no window surface");
    // Present writes each pixel as one 32-bit value, so another pixel size would put the columns
    // in the wrong place and overrun the rows.
    if (surface_->format->BytesPerPixel != 4)
      throw std::runtime_error("the window's framebuffer is not 32 bits a pixel");
    layout_ = FitLayout(surface_->w, surface_->h);
    // The picture may have moved, leaving old pixels in the borders; the next Present blackens
    // everything and draws the whole picture.
    clear_ = true;
  }

  void Present(const ScreenFrame& frame, const PointerView& pointer, bool whole) override {
    // A frame of another height maps its rows to other window rows, so what is on the window no
    // longer matches row for row.
    whole = whole || clear_ || frame.height() != last_height_;
    // A failed lock returns before clear_ and last_pointer_ change, so the clearing and the
    // pointer's old place are still due at the next present.
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    if (clear_) {
      SDL_FillRect(surface_, nullptr, pixels_.Pack({}));
      clear_ = false;
    }
    const std::vector<ColumnSpan> dirty = DirtyColumns(frame, last_pointer_, pointer, whole);
    const std::vector<WindowRect> rects =
        WindowRects(dirty, frame.width(), layout_, surface_->w, surface_->h);
    // At one window pixel a frame pixel, rows go straight from the frame to the window.
    const bool direct = layout_.width() == frame.width() && layout_.left >= 0 &&
                        layout_.left + layout_.width() <= surface_->w;
    for (const WindowRect& rect : rects) {
      // Starts at no row for each rectangle: line_ holds only the columns composed for the current
      // one, so a row left from another rectangle cannot be reused.
      int composed = -1;
      for (int wy = rect.y; wy < rect.y + rect.h; ++wy) {
        const int sy = SourceRow(wy - layout_.top, layout_.height(), frame.height());
        // The pitch counts bytes and may exceed the visible width, so the row is found in bytes
        // before the cast to pixels.
        auto* window_row = reinterpret_cast<std::uint32_t*>(
            static_cast<std::uint8_t*>(surface_->pixels) +
            static_cast<std::size_t>(wy) * static_cast<std::size_t>(surface_->pitch));
        if (direct) {
          std::uint32_t* picture_row = window_row + layout_.left;
          const int first = rect.x - layout_.left;
          // The frame holds no pointer, so its pixels are copied first and the pointer is drawn
          // over them. The span given for that is a full picture row, which is why `direct` asks
          // for the picture to fit the surface's width.
          std::memcpy(picture_row + first, frame.Row(sy).data() + first,
                      static_cast<std::size_t>(rect.w) * 4);
          if (pointer.shown)
            DrawPointerRow({picture_row, static_cast<std::size_t>(frame.width())}, sy, pointer.x,
                           pointer.y, outline_, fill_);
          continue;
        }
        // When enlarged, neighbouring window rows come from the same frame row, which is then
        // composed once and copied several times.
        if (sy != composed) {
          Compose(frame, pointer, sy, layout_.width(), rect.x - layout_.left, rect.w);
          composed = sy;
        }
        // line_ counts from the picture's left edge and window_row from the window's, hence the
        // subtraction on one side only.
        std::memcpy(window_row + rect.x, line_.data() + (rect.x - layout_.left),
                    static_cast<std::size_t>(rect.w) * 4);
      }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    last_pointer_ = pointer;
    last_height_ = frame.height();
    // The cleared borders lie outside the picture, so a whole present sends the entire window
    // rather than the rectangles.
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
      sdl_rects_.assign(rects.size(), {});
      for (std::size_t i = 0; i < rects.size(); ++i)
        sdl_rects_[i] = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
      SDL_UpdateWindowSurfaceRects(window_, sdl_rects_.data(), static_cast<int>(sdl_rects_.size()));
    }
  }

 private:
  // One frame row scaled to the window's width, with the pointer over it: in line_, the part
  // from `first` (in window pixels from the picture's left) `count` wide, and what it takes of
  // the pixels on either side. A band of the pointer's height costs a band, not whole rows.
  void Compose(const ScreenFrame& frame, const PointerView& pointer, int sy, int out_width,
               int first, int count) {
    const auto source = frame.Row(sy);
    line_.resize(static_cast<std::size_t>(out_width));
    row_.resize(source.size());
    const int scale = out_width / frame.width();
    // Rounds down at the left and up at the right so that partly covered frame pixels are
    // included. With scale 2, first 5 and count 4, begin is 2 and end is (5 + 4 + 1) / 2 = 5,
    // which fills window pixels 4 to 9 for the wanted 5 to 8.
    const int begin = std::clamp(first / scale, 0, frame.width());
    const int end = std::clamp((first + count + scale - 1) / scale, begin, frame.width());
    // Works on a copy because the pointer must not be drawn into the frame. Outside begin to end
    // row_ still holds older pixels, and the loop below never reads those.
    std::copy(source.begin() + begin, source.begin() + end, row_.begin() + begin);
    if (pointer.shown) DrawPointerRow(row_, sy, pointer.x, pointer.y, outline_, fill_);
    std::uint32_t* out = line_.data() + static_cast<std::ptrdiff_t>(begin) * scale;
    for (int x = begin; x < end; ++x)
      for (int k = 0; k < scale; ++k) *out++ = row_[static_cast<std::size_t>(x)];
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // owned by the window
  PixelLayout pixels_;
  WindowLayout layout_;
  std::uint32_t outline_ = 0, fill_ = 0;
  // Starts true so that the first present clears the window and draws everything.
  bool clear_ = true;
  PointerView last_pointer_;
  int last_height_ = 0;
  std::vector<std::uint32_t> row_, line_;
  std::vector<SDL_Rect> sdl_rects_;
};

struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// An SDL renderer (OpenGL where there is one) that scales a streaming texture and draws the
// pointer as a second, blended texture.
class RendererPresenter final : public Presenter {
 public:
  // With -1 and no flags SDL picks the first driver that works.
  explicit RendererPresenter(SDL_Window* window) : renderer_(SDL_CreateRenderer(window, -1, 0)) {
    if (!renderer_) throw SdlError("no renderer");
    pointer_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, PointerShape::kWidth,
                                     PointerShape::kHeight));
    if (!pointer_) throw SdlError("no pointer texture");
    // Zero is fully transparent in ARGB, so pixels outside the pointer's shape let the screen show
    // through.
    std::vector<std::uint32_t> shape(PointerShape::kWidth * PointerShape::kHeight, 0);
    for (int y = 0; y < PointerShape::kHeight; ++y) {
      std::span<std::uint32_t> row(shape.data() + y * PointerShape::kWidth, PointerShape::kWidth);
      // Placing the pointer at its own hot spot puts the shape's corner at 0,0 of the texture. The
      // 0xFF alpha is needed because the colours have none and would blend away to nothing.
      DrawPointerRow(row, y, PointerShape::kHotX, PointerShape::kHotY,
                     0xFF000000u | kPointerOutline, 0xFF000000u | kPointerFill);
    }
    SDL_UpdateTexture(pointer_.get(), nullptr, shape.data(), PointerShape::kWidth * 4);
    SDL_SetTextureBlendMode(pointer_.get(), SDL_BLENDMODE_BLEND);
    Resized();
  }

  // Frame rows are uploaded unconverted, so this layout has to agree with the ARGB8888 texture
  // made in Present.
  PixelLayout pixel_layout() const override { return {}; }
  const WindowLayout& layout() const override { return layout_; }

  void Resized() override {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    layout_ = FitLayout(width, height);
  }

  void Present(const ScreenFrame& frame, const PointerView& pointer, bool whole) override {
    if (!screen_ || texture_width_ != frame.width() || texture_height_ != frame.height()) {
      screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height()));
      if (!screen_) throw SdlError("no screen texture");
      texture_width_ = frame.width();
      texture_height_ = frame.height();
      // A new texture has no defined contents, so uploading just the changed rows would leave the
      // rest as garbage.
      whole = true;
    }
    const int pitch = frame.width() * 4;
    if (whole) {
      SDL_UpdateTexture(screen_.get(), nullptr, frame.pixels().data(), pitch);
    } else if (const RowSpan span = frame.changed_span(); span.first <= span.last) {
      const SDL_Rect rows{0, span.first, frame.width(), span.last - span.first + 1};
      SDL_UpdateTexture(screen_.get(), &rows, frame.Row(span.first).data(), pitch);
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    // After a present SDL leaves the back buffer undefined, so borders, screen and pointer are
    // drawn anew even when only the pointer moved.
    SDL_RenderClear(renderer_.get());
    const SDL_Rect picture{layout_.left, layout_.top, layout_.width(), layout_.height()};
    SDL_RenderCopy(renderer_.get(), screen_.get(), nullptr, &picture);
    if (pointer.shown) {
      const int scale = layout_.scale;
      const SDL_Rect at{layout_.left + (pointer.x - PointerShape::kHotX) * scale,
                        layout_.top + (pointer.y - PointerShape::kHotY) * scale,
                        PointerShape::kWidth * scale, PointerShape::kHeight * scale};
      // Keeps a pointer at the picture's edge from spilling into the borders. The clip stays with
      // the renderer, so it is lifted again before a later layout could be cropped by it.
      SDL_RenderSetClipRect(renderer_.get(), &picture);
      SDL_RenderCopy(renderer_.get(), pointer_.get(), nullptr, &at);
      SDL_RenderSetClipRect(renderer_.get(), nullptr);
    }
    SDL_RenderPresent(renderer_.get());
  }

 private:
  // Declared before the textures so that it is destroyed after them: destroying a renderer frees
  // its textures, and their deleters would then free them again.
  RendererPtr renderer_;
  TexturePtr pointer_;
  TexturePtr screen_;
  int texture_width_ = 0, texture_height_ = 0;
  WindowLayout layout_;
};

}  // namespace

// The match is exact, capitals included; PresentPathFromEnvironment turns an empty result into a
// message for the user.
std::optional<PresentPath> PresentPathNamed(std::string_view name) {
  if (name == "framebuffer") return PresentPath::Framebuffer;
  if (name == "renderer") return PresentPath::Renderer;
  return std::nullopt;
}

// Both constructors throw std::runtime_error on failure, which Video::Open catches and returns as
// a Problem.
std::unique_ptr<Presenter> MakePresenter(PresentPath path, SDL_Window* window) {
  if (path == PresentPath::Renderer) return std::make_unique<RendererPresenter>(window);
  return std::make_unique<FramebufferPresenter>(window);
}

}  // namespace bevel::frontend
