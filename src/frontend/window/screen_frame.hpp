// The picture the window shows, kept as 32-bit pixels and brought up to date row by row: only
// rows the machine changed are converted again, through a lookup of the colour table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frontend/display_image.hpp"
#include "frontend/window/pointer_shape.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

// Where red, green and blue sit in a 32-bit pixel of the window.
struct PixelLayout {
  int red_shift = 16, green_shift = 8, blue_shift = 0;
  std::uint32_t opaque = 0xFF000000u;  // bits set in every pixel (alpha)
  std::uint32_t Pack(Rgb8 colour) const {
    return opaque | std::uint32_t{colour.red} << red_shift |
           std::uint32_t{colour.green} << green_shift | std::uint32_t{colour.blue} << blue_shift;
  }
};

class ScreenFrame {
 public:
  explicit ScreenFrame(PixelLayout layout = {});

  // Brings the frame up to what the machine shows; true when any row changed. The changed rows
  // stay marked until the next update.
  bool Update(const machine::DisplayView& display);
  // The next update converts every row again.
  void Invalidate() { valid_ = false; }
  // Every pixel in its opposite colour, every row marked changed (the visual bell). Only the
  // next update's whole conversion (after Invalidate) puts the colours right again.
  void Reverse();

  int width() const { return width_; }
  int height() const { return height_; }
  const PixelLayout& layout() const { return layout_; }
  std::span<const std::uint32_t> Row(int y) const {
    return {pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
            static_cast<std::size_t>(width_)};
  }
  std::span<const std::uint32_t> pixels() const { return pixels_; }
  bool RowChanged(int y) const { return changed_[static_cast<std::size_t>(y)] != 0; }
  RowSpan changed_span() const { return changed_span_; }

 private:
  bool UpdateGraphics(const machine::DisplayView& display, bool all);
  bool UpdateText(const machine::DisplayView& display, bool all);
  void Resize(int width, int height);
  void MarkChanged(int y);

  PixelLayout layout_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint8_t> changed_;
  RowSpan changed_span_;
  bool valid_ = false;
  machine::DisplayedScreen screen_ = machine::DisplayedScreen::Graphics;
  std::uint64_t dac_generation_ = 0;
  std::uint64_t text_generation_ = 0;
  std::array<std::uint64_t, console::kScreenHeight> row_generation_{};
  std::array<std::uint32_t, 256> colours_{};
  std::vector<std::uint8_t> text_indices_;
};

// Where the 640 x 480 picture sits in a window: a whole factor, centred, black around it.
struct WindowLayout {
  int scale = 1;
  int left = 0, top = 0;  // the picture's top-left corner in the window
  int width() const { return console::kScreenWidth * scale; }
  int height() const { return console::kScreenHeight * scale; }
};

// The largest whole factor that fits (at least 1), centred.
WindowLayout FitLayout(int window_width, int window_height);
// The largest whole factor whose picture fits the area, at least 1.
int LargestScale(int area_width, int area_height);

// A window position as a screen pixel, held inside 0..639 and 0..479.
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint WindowToScreen(const WindowLayout& layout, int window_x, int window_y);

// The source row of an image `source_height` tall that output row `row` of `output_height`
// shows, when the image is stretched to that height (the text screen's 400 rows to 4:3).
constexpr int SourceRow(int row, int output_height, int source_height) {
  return static_cast<int>(static_cast<long long>(row) * source_height / output_height);
}

}  // namespace bevel::frontend
