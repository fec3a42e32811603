// The mouse pointer the window draws over the picture: an arrow of our own, as rows of text so
// the shape reads at a glance. The pointer never lands in the machine's screen memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace bevel::frontend {

enum class PointerPixel : std::uint8_t { Clear, Outline, Fill };

struct PointerShape {
  static constexpr int kWidth = 11;
  static constexpr int kHeight = 18;
  // The hot spot, the pixel that sits at the driver's position: the arrow's tip.
  static constexpr int kHotX = 0;
  static constexpr int kHotY = 0;
  // 'X' outline, 'o' fill, '.' clear.
  std::array<std::string_view, kHeight> rows;

  PointerPixel At(int x, int y) const;
};

extern const PointerShape kArrowPointer;

// Rows [first, last] of a frame the pointer covers with its hot spot on row `y`, clipped to the
// frame; first > last when none.
struct RowSpan {
  int first = 0;
  int last = -1;
};
RowSpan PointerRows(int y, int frame_height);

// Draws the pointer with its hot spot at (x, y) over one row of 32-bit pixels, the frame's row
// `row`; clipped at the row's ends.
void DrawPointerRow(std::span<std::uint32_t> pixels, int row, int x, int y, std::uint32_t outline,
                    std::uint32_t fill);

}  // namespace bevel::frontend
