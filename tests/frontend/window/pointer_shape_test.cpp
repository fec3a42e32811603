#include "frontend/window/pointer_shape.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace bevel::frontend {
namespace {

TEST(PointerShape, RowsAreWellFormed) {
  for (int y = 0; y < PointerShape::kHeight; ++y) {
    const std::string_view row = kArrowPointer.rows[static_cast<std::size_t>(y)];
    ASSERT_EQ(row.size(), std::size_t{PointerShape::kWidth}) << "row " << y;
    EXPECT_EQ(row.find_first_not_of("Xo."), std::string_view::npos) << "row " << y;
  }
}

TEST(PointerShape, TipIsTheHotSpotAndTheFillIsEnclosed) {
  EXPECT_EQ(kArrowPointer.At(PointerShape::kHotX, PointerShape::kHotY), PointerPixel::Outline);
  int fill = 0;
  for (int y = 0; y < PointerShape::kHeight; ++y) {
    for (int x = 0; x < PointerShape::kWidth; ++x) {
      if (kArrowPointer.At(x, y) != PointerPixel::Fill) continue;
      ++fill;
      // A fill pixel never touches the clear background, so the arrow reads on any colour.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_NE(kArrowPointer.At(x + dx, y + dy), PointerPixel::Clear) << x << "," << y;
    }
  }
  EXPECT_GT(fill, 20);
  EXPECT_EQ(kArrowPointer.At(-1, 0), PointerPixel::Clear);
  EXPECT_EQ(kArrowPointer.At(PointerShape::kWidth, 0), PointerPixel::Clear);
}

TEST(PointerShape, DrawsClippedAtTheFrameEdges) {
  constexpr std::uint32_t kOutline = 1, kFill = 2, kBack = 7;
  // Hot spot at the right edge of a 640-wide row: only the tip column lands.
  std::vector<std::uint32_t> row(640, kBack);
  DrawPointerRow(row, 479, 639, 470, kOutline, kFill);
  EXPECT_EQ(row[639], kOutline);  // row 9 of the arrow starts with its outline
  for (int x = 0; x < 639; ++x) ASSERT_EQ(row[static_cast<std::size_t>(x)], kBack) << x;
  // Rows outside the arrow stay untouched.
  std::fill(row.begin(), row.end(), kBack);
  DrawPointerRow(row, 469, 100, 470, kOutline, kFill);
  DrawPointerRow(row, 470 + PointerShape::kHeight, 100, 470, kOutline, kFill);
  for (std::uint32_t p : row) ASSERT_EQ(p, kBack);
  // A row in the middle: outline, fill, outline, background.
  DrawPointerRow(row, 105, 100, 100, kOutline, kFill);
  EXPECT_EQ(row[100], kOutline);
  EXPECT_EQ(row[101], kFill);
  EXPECT_EQ(row[105], kOutline);
  EXPECT_EQ(row[106], kBack);

  EXPECT_EQ(PointerRows(470, 480).first, 470);
  EXPECT_EQ(PointerRows(470, 480).last, 479);
  EXPECT_EQ(PointerRows(0, 480).last, PointerShape::kHeight - 1);
}

}  // namespace
}  // namespace bevel::frontend
