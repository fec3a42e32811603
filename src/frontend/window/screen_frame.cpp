/*
 * Turns the machine's displayed screen into 32-bit pixels, notes which rows changed, and converts
 * window positions to screen positions. Update clears the notes and hands over to the graphics or
 * text path; each compares the screen with what it last converted and marks the rows it rewrites.
 * The notes cover only the latest Update and any Reverse after it, so they must be used before the
 * next Update.
 */
#include "frontend/window/screen_frame.hpp"

#include <algorithm>
#include <cstring>

namespace bevel::frontend {

ScreenFrame::ScreenFrame(PixelLayout layout) : layout_(layout) {
  Resize(console::kScreenWidth, console::kScreenHeight);
}

void ScreenFrame::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                 layout_.Pack({}));
  // Only the row flags are cleared here; changed_span_ is left alone, which works within Update
  // because it empties the span before it can resize.
  changed_.assign(static_cast<std::size_t>(height), 0);
}

// `y` must be a row of the current frame, as nothing checks it. The span is the smallest range
// around the marked rows: 12 and then 5 give 5 to 12, though the rows between may be unchanged,
// which their flags tell.
void ScreenFrame::MarkChanged(int y) {
  changed_[static_cast<std::size_t>(y)] = 1;
  if (changed_span_.first > changed_span_.last) {
    changed_span_ = {y, y};
  } else {
    changed_span_.first = std::min(changed_span_.first, y);
    changed_span_.last = std::max(changed_span_.last, y);
  }
}

bool ScreenFrame::Update(const machine::DisplayView& display) {
  std::fill(changed_.begin(), changed_.end(), 0);
  changed_span_ = {};
  const machine::DisplayedScreen screen = display.displayed_screen();
  // After a switch the pixels still hold the other screen, so stored generations and indices say
  // nothing about them and every row must be converted.
  const bool all = !valid_ || screen != screen_;
  screen_ = screen;
  valid_ = true;
  return screen == machine::DisplayedScreen::Graphics ? UpdateGraphics(display, all)
                                                      : UpdateText(display, all);
}

bool ScreenFrame::UpdateGraphics(const machine::DisplayView& display, bool all) {
  if (width_ != console::kScreenWidth || height_ != console::kScreenHeight) {
    Resize(console::kScreenWidth, console::kScreenHeight);
    // Resize wiped the pixels, so a row whose generation still matches would otherwise stay blank.
    all = true;
  }
  const console::VgaDac& dac = display.dac();
  // The pixels hold finished colours, not indices, so a palette change outdates even rows whose
  // own generation stayed the same.
  if (all || dac.generation() != dac_generation_) {
    dac_generation_ = dac.generation();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const console::Rgb6& entry = dac.Entry(static_cast<int>(i));
      colours_[i] = layout_.Pack({console::Expand6To8(entry.red), console::Expand6To8(entry.green),
                                  console::Expand6To8(entry.blue)});
    }
    all = true;
  }
  const console::VgaGraphics& graphics = display.graphics();
  const std::uint8_t* source = graphics.pixels().data();
  for (int y = 0; y < height_; ++y) {
    const std::uint64_t generation = graphics.RowGeneration(y);
    if (!all && generation == row_generation_[static_cast<std::size_t>(y)]) continue;
    row_generation_[static_cast<std::size_t>(y)] = generation;
    const std::uint8_t* in = source + static_cast<std::size_t>(y) * console::kScreenWidth;
    std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * console::kScreenWidth;
    for (int x = 0; x < console::kScreenWidth; ++x) out[x] = colours_[in[x]];
    MarkChanged(y);
  }
  return changed_span_.first <= changed_span_.last;
}

bool ScreenFrame::UpdateText(const machine::DisplayView& display, bool all) {
  // The text screen changes rarely; converting it whole keeps this simple, and only rows that
  // differ are reported.
  const std::uint64_t generation = display.text().generation();
  if (!all && generation == text_generation_ && !text_indices_.empty()) return false;
  text_generation_ = generation;
  const DisplayImage image = CaptureDisplay(display);
  if (image.width != width_ || image.height != height_) {
    Resize(image.width, image.height);
    all = true;
  }
  if (text_indices_.size() != image.indices.size()) {
    // The zeros are placeholders, not a converted picture: a new row of zeros would compare equal
    // and be skipped, so `all` forces every row through.
    text_indices_.assign(image.indices.size(), 0);
    all = true;
  }
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = layout_.Pack(image.palette[i]);
  const auto row_bytes = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * row_bytes;
    // The indices of the last conversion are compared row by row, so one changed character does
    // not mark the whole screen.
    if (!all && std::memcmp(&image.indices[at], &text_indices_[at], row_bytes) == 0) continue;
    std::memcpy(&text_indices_[at], &image.indices[at], row_bytes);
    for (std::size_t x = 0; x < row_bytes; ++x) pixels_[at + x] = colours[image.indices[at + x]];
    MarkChanged(y);
  }
  // A fresh graphics conversion is needed after the text screen has been shown.
  dac_generation_ = 0;
  return changed_span_.first <= changed_span_.last;
}

void ScreenFrame::Reverse() {
  // The mask leaves out the opaque bits, so XOR inverts the colours alone: with opaque 0xFF000000
  // and eight bits a colour, 0xFF0000AA becomes 0xFFFFFF55. A second Reverse restores the pixels;
  // Update does not, since it rewrites only rows it finds changed.
  const std::uint32_t colour_bits = layout_.Pack({255, 255, 255}) & ~layout_.opaque;
  for (std::uint32_t& pixel : pixels_) pixel ^= colour_bits;
  for (int y = 0; y < height_; ++y) MarkChanged(y);
}

// The tighter direction decides, in whole steps: an area 3.7 screens wide and 2.9 high gives 2.
// One smaller than a screen still gives 1, so the scale can be divided by.
int LargestScale(int area_width, int area_height) {
  return std::max(
      1, std::min(area_width / console::kScreenWidth, area_height / console::kScreenHeight));
}

WindowLayout FitLayout(int window_width, int window_height) {
  WindowLayout layout;
  layout.scale = LargestScale(window_width, window_height);
  // In a window smaller than the picture the offset is negative, and the picture is cut on both
  // sides: 10 pixels too narrow gives -5.
  layout.left = (window_width - layout.width()) / 2;
  layout.top = (window_height - layout.height()) / 2;
  return layout;
}

namespace {
// Rounds down where plain division rounds towards zero: -1 by 3 gives -1, not 0. `b` must be
// positive.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
}  // namespace

// A point in the border goes to the nearest edge pixel. With left 10 and scale 3, window x 17 is 7
// / 3 = column 2, while x 5 comes to -2 and is clamped to 0.
ScreenPoint WindowToScreen(const WindowLayout& layout, int window_x, int window_y) {
  return {std::clamp(FloorDiv(window_x - layout.left, layout.scale), 0, console::kScreenWidth - 1),
          std::clamp(FloorDiv(window_y - layout.top, layout.scale), 0, console::kScreenHeight - 1)};
}

}  // namespace bevel::frontend
