/*
 * Holds the arrow as text and answers which frame rows it touches and which pixels of one row it
 * colours. PointerRows clips from top to bottom and DrawPointerRow from side to side. Both place
 * the arrow by the same hot spot, so they agree on where it lies.
 */
#include "frontend/window/pointer_shape.hpp"

#include <algorithm>

namespace bevel::frontend {

// A slim arrow with a dark outline so it reads on light and dark backgrounds alike, and a short
// tail set off to the right.
const PointerShape kArrowPointer{{
    "X..........",
    "XX.........",
    "XoX........",
    "XooX.......",
    "XoooX......",
    "XooooX.....",
    "XoooooX....",
    "XooooooX...",
    "XoooooooX..",
    "XooooooooX.",
    "XoooooXXXXX",
    "XooXooX....",
    "XoX.XooX...",
    "XX..XooX...",
    "X....XooX..",
    ".....XooX..",
    "......XooX.",
    "......XXX..",
}};

PointerPixel PointerShape::At(int x, int y) const {
  // Anything outside the grid reads as Clear, and the check keeps a negative coordinate from
  // becoming a huge index below.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return PointerPixel::Clear;
  switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
    case 'X':
      return PointerPixel::Outline;
    case 'o':
      return PointerPixel::Fill;
    default:
      return PointerPixel::Clear;
  }
}

RowSpan PointerRows(int y, int frame_height) {
  const int top = y - PointerShape::kHotY;
  // In a 480-row frame, y = 470 gives {470, 479}; y = 480 gives {480, 479}, which is empty.
  return {std::max(top, 0), std::min(top + PointerShape::kHeight, frame_height) - 1};
}

void DrawPointerRow(std::span<std::uint32_t> pixels, int row, int x, int y, std::uint32_t outline,
                    std::uint32_t fill) {
  const int shape_y = row - (y - PointerShape::kHotY);
  if (shape_y < 0 || shape_y >= PointerShape::kHeight) return;
  const int left = x - PointerShape::kHotX;
  const int width = static_cast<int>(pixels.size());
  for (int sx = 0; sx < PointerShape::kWidth; ++sx) {
    const int px = left + sx;
    // Clips pixel by pixel: at x = 635 in a 640-pixel row only columns 0 to 4 of the arrow are
    // drawn.
    if (px < 0 || px >= width) continue;
    switch (kArrowPointer.At(sx, shape_y)) {
      case PointerPixel::Outline:
        pixels[static_cast<std::size_t>(px)] = outline;
        break;
      case PointerPixel::Fill:
        pixels[static_cast<std::size_t>(px)] = fill;
        break;
      case PointerPixel::Clear:
        break;
    }
  }
}

}  // namespace bevel::frontend
