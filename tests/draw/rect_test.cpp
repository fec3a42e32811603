#include "draw/rect.hpp"

#include <gtest/gtest.h>

namespace bevel::draw {
namespace {

// Both corners belong to the rectangle, so rectangles that share only an edge line overlap.
TEST(Rect, CornersAreInclusive) {
  constexpr Rect box = Rect::Sized(10, 20, 5, 3);
  static_assert(box.x2 == 15 && box.y2 == 23);
  EXPECT_TRUE(box.Contains(10, 20));
  EXPECT_TRUE(box.Contains(15, 23));
  EXPECT_FALSE(box.Contains(9, 21));
  EXPECT_FALSE(box.Contains(16, 21));
  EXPECT_FALSE(box.Contains(12, 24));

  struct Case {
    Rect other;
    bool overlaps;
  } cases[] = {
      {{15, 23, 30, 30}, true},   // the corner pixel alone
      {{16, 20, 30, 23}, false},  // one column right of it
      {{0, 0, 9, 40}, false},     // one column left of it
      {{0, 24, 40, 30}, false},   // one row below it
      {{12, 0, 12, 40}, true},    // a line crossing it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.Overlaps(c.other), c.overlaps) << c.other.x1 << "," << c.other.y1;
    EXPECT_EQ(c.other.Overlaps(box), c.overlaps);
  }
}

}  // namespace
}  // namespace bevel::draw
