#include "console/vga_graphics.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace bevel::console {
namespace {

TEST(VgaGraphics, SavedBlockIsPlanarRowByRow) {
  VgaGraphics g;
  // Nine pixels wide: two bytes a plane. Colours 0..8 then, on the second row, 15.
  for (int x = 0; x < 9; ++x) g.SetPixel(10 + x, 20, static_cast<std::uint8_t>(x));
  for (int x = 0; x < 9; ++x) g.SetPixel(10 + x, 21, 15);
  std::vector<std::uint8_t> block(SavedBlockBytes(9, 2));
  ASSERT_EQ(block.size(), 4u + 4u * 2u * 2u);
  ASSERT_EQ(g.SaveBlock(10, 20, 18, 21, block), BlockError::None);
  const std::vector<std::uint8_t> expected = {
      9, 0, 2, 0,
      // row 0: plane 0 holds bit 0 of each colour, leftmost pixel in the top bit
      0b01010101, 0b00000000,  // colours 1,3,5,7 have bit 0
      0b00110011, 0b00000000,  // bit 1: 2,3,6,7
      0b00001111, 0b00000000,  // bit 2: 4..7
      0b00000000, 0b10000000,  // bit 3: 8
      // row 1: all fifteen
      0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80};
  EXPECT_EQ(block, expected);
}

TEST(VgaGraphics, PutReplacesOrExclusiveOrs) {
  VgaGraphics g;
  g.FillRect(0, 0, 20, 20, 6);
  std::vector<std::uint8_t> block(SavedBlockBytes(21, 21));
  ASSERT_EQ(g.SaveBlock(0, 0, 20, 20, block), BlockError::None);
  ASSERT_EQ(g.PutBlock(100, 100, block, PutMode::Replace), BlockError::None);
  EXPECT_EQ(g.Pixel(100, 100), 6);
  EXPECT_EQ(g.Pixel(120, 120), 6);
  EXPECT_EQ(g.Pixel(121, 120), 0);
  g.FillRect(100, 100, 120, 120, 3);
  ASSERT_EQ(g.PutBlock(100, 100, block, PutMode::ExclusiveOr), BlockError::None);
  EXPECT_EQ(g.Pixel(110, 110), 3 ^ 6);
}

// Small blocks (tiles) are unpacked once and copied after: a block put again lands whole, and a
// changed block of the same size, in the same buffer, puts its new pixels.
TEST(VgaGraphics, APutAgainFollowsTheBlocksBytes) {
  VgaGraphics g;
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 30; ++y) g.SetPixel(x, y, static_cast<std::uint8_t>((x + 2 * y) % 16));
  std::vector<std::uint8_t> tile(804);
  ASSERT_EQ(g.SaveBlock(0, 0, 29, 29, tile), BlockError::None);
  for (const int at : {100, 200}) {
    ASSERT_EQ(g.PutBlock(at, at, tile, PutMode::Replace), BlockError::None);
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 30; ++y) ASSERT_EQ(g.Pixel(at + x, at + y), g.Pixel(x, y));
  }
  g.SetPixel(29, 29, 9);
  g.SetPixel(0, 0, 14);
  ASSERT_EQ(g.SaveBlock(0, 0, 29, 29, tile), BlockError::None);
  ASSERT_EQ(g.PutBlock(300, 300, tile, PutMode::Replace), BlockError::None);
  EXPECT_EQ(g.Pixel(329, 329), 9);
  EXPECT_EQ(g.Pixel(300, 300), 14);
  EXPECT_EQ(g.Pixel(301, 300), g.Pixel(1, 0));
  // Exclusive-or is never taken from the copy: it depends on the screen under it.
  g.FillRect(400, 400, 429, 429, 15);
  ASSERT_EQ(g.PutBlock(400, 400, tile, PutMode::ExclusiveOr), BlockError::None);
  EXPECT_EQ(g.Pixel(400, 400), 15 ^ 14);
}

TEST(VgaGraphics, BlockLimits) {
  VgaGraphics g;
  std::vector<std::uint8_t> small(SavedBlockBytes(8, 8) - 1);
  EXPECT_EQ(g.SaveBlock(0, 0, 7, 7, small), BlockError::BufferTooSmall);
  std::vector<std::uint8_t> block(SavedBlockBytes(10, 10));
  EXPECT_EQ(g.SaveBlock(-1, 0, 8, 9, block), BlockError::OffScreen);
  ASSERT_EQ(g.SaveBlock(0, 0, 9, 9, block), BlockError::None);
  EXPECT_EQ(g.PutBlock(630, 470, block, PutMode::Replace), BlockError::None);  // reaches 639, 479
  EXPECT_EQ(g.PutBlock(631, 0, block, PutMode::Replace), BlockError::OffScreen);
  EXPECT_EQ(g.PutBlock(0, 471, block, PutMode::Replace), BlockError::OffScreen);
  std::vector<std::uint8_t> empty(8, 0);
  EXPECT_EQ(g.PutBlock(0, 0, empty, PutMode::Replace), BlockError::BadBlock);
}

TEST(VgaGraphics, CellsDrawWholeAndScroll) {
  VgaGraphics g;
  g.FillRect(0, 0, 639, 479, 9);
  g.DrawCell(29, 0, U'A', 15, 0);
  EXPECT_EQ(g.CellCharacter(29, 0), U'A');
  int lit = 0, cleared = 0;
  for (int y = 464; y < 480; ++y)
    for (int x = 0; x < 8; ++x) (g.Pixel(x, y) == 15 ? lit : cleared) += g.Pixel(x, y) != 9;
  EXPECT_GT(lit, 10);
  EXPECT_GT(cleared, 40);  // the cell's background is drawn too
  g.ScrollTextRows(1, 0);
  EXPECT_EQ(g.CellCharacter(28, 0), U'A');
  EXPECT_EQ(g.CellCharacter(29, 0), U' ');
  EXPECT_EQ(g.Pixel(300, 100), 9);  // the picture moved up with the text
  EXPECT_EQ(g.Pixel(300, 470), 0);
}

}  // namespace
}  // namespace bevel::console
