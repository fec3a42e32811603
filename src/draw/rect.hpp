// A screen rectangle with inclusive corners: columns x1..x2 and rows y1..y2 both belong to it,
// as the screen's boxes and lines take their corners.
#pragma once

namespace bevel::draw {

struct Rect {
  int x1, y1, x2, y2;

  // The rectangle from (x, y) reaching width and height further, both edges included.
  static constexpr Rect Sized(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
  }
  constexpr bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  constexpr bool Overlaps(const Rect& other) const {
    return x1 <= other.x2 && x2 >= other.x1 && y1 <= other.y2 && y2 >= other.y1;
  }
};

}  // namespace bevel::draw
