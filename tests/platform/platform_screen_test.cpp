/*
 * Draws through the platform on a graphics screen and reads single pixels back from the rig, so
 * the checks are on what lands on the screen. The fixture selects that screen before each test
 * body, and the platform and the machine belong to one rig, so a test can also change the colour
 * table on the machine and see what a platform call does to it. Drawing calls clip what lies
 * outside 640 by 480, while the block calls refuse it. Refusals are caught by FailureOf, which
 * gives the message, or "none" when the call went through.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using console::PutMode;
using testing::FailureOf;
using testing::TestRig;

class PlatformScreen : public ::testing::Test {
 protected:
  PlatformScreen() { p.SelectGraphicsScreen(); }
  // Must stay above p: members are initialised in the order of declaration, and p is bound to a
  // part of the rig.
  TestRig rig;
  Platform& p = rig.platform;
};

// --- Screens.

TEST_F(PlatformScreen, SelectingTheGraphicsScreenAgainChangesNothing) {
  EXPECT_EQ(p.current_colour(), 15);
  p.SetPixel(5, 5, 4);
  p.SetColour(2);
  rig.machine.dac().SetWriteIndex(1);
  rig.machine.dac().WriteData(7);
  p.SelectGraphicsScreen();
  EXPECT_EQ(rig.Pixel(5, 5), 4);
  EXPECT_EQ(p.current_colour(), 2);
  EXPECT_EQ(rig.machine.dac().Entry(1).red, 7);

  // A real change of mode, unlike the repeated call above, so pixels, current colour and colour
  // table all go back to their starting values.
  p.SelectTextScreen();
  EXPECT_EQ(rig.machine.video_mode(), console::VideoMode::Text);
  p.SelectGraphicsScreen();
  EXPECT_EQ(rig.Pixel(5, 5), 0);
  EXPECT_EQ(p.current_colour(), 15);
  EXPECT_EQ(rig.machine.dac().Entry(1), (console::Rgb6{0, 0, 42}));
}

TEST_F(PlatformScreen, ClearScreenClearsAndHomesTheTextPosition) {
  p.FilledBox(0, 0, 639, 479, 9);
  p.SetTextPosition(10, 20);
  p.ClearScreen();
  EXPECT_EQ(rig.Pixel(0, 0), 0);
  EXPECT_EQ(rig.Pixel(639, 479), 0);
  EXPECT_EQ(p.text_row(), 1);
  EXPECT_EQ(p.text_column(), 1);
}

// --- Drawing.

TEST_F(PlatformScreen, ColourNumbersAreCutToEightBitsAndCappedAt15) {
  // The low eight bits are taken first and the cap comes after: 263 becomes 7 and stays 7, 256
  // becomes 0, and -2 becomes 254, which is capped to 15. -1 is not among the cases because lines
  // and boxes give it a meaning of its own.
  struct Case {
    int colour, drawn;
  } cases[] = {{0, 0},    {7, 7},   {15, 15}, {16, 15}, {20, 15},
               {255, 15}, {256, 0}, {263, 7}, {-2, 15}};
  for (const Case& c : cases) {
    p.SetPixel(1, 1, c.colour);
    p.Line(0, 10, 20, 10, c.colour);
    p.FilledBox(0, 20, 3, 23, c.colour);
    EXPECT_EQ(rig.Pixel(1, 1), c.drawn) << c.colour;
    EXPECT_EQ(rig.Pixel(10, 10), c.drawn) << c.colour;
    EXPECT_EQ(rig.Pixel(2, 22), c.drawn) << c.colour;
  }
}

TEST_F(PlatformScreen, MinusOneIsTheCurrentColourForLinesAndBoxes) {
  // 6 differs from the starting colour 15, so a call that fell back on the starting colour would
  // show.
  p.SetColour(6);
  p.Line(0, 0, 9, 0, -1);
  p.Box(20, 20, 30, 30, -1);
  p.FilledBox(40, 40, 45, 45, -1);
  p.SetPixel(50, 50);
  EXPECT_EQ(rig.Pixel(9, 0), 6);
  EXPECT_EQ(rig.Pixel(30, 25), 6);
  EXPECT_EQ(rig.Pixel(42, 42), 6);
  EXPECT_EQ(rig.Pixel(50, 50), 6);
}

TEST_F(PlatformScreen, FilledBoxIsClippedAtTheEdges) {
  p.FilledBox(10, 10, 700, 20, 3);
  EXPECT_EQ(rig.Pixel(9, 15), 0);
  EXPECT_EQ(rig.Pixel(10, 10), 3);
  EXPECT_EQ(rig.Pixel(639, 20), 3);
  EXPECT_EQ(rig.Pixel(639, 21), 0);
  // Both corners belong to the box, so -50 to 2 leaves a 3 by 3 square on the screen and (3, 3) is
  // the first pixel outside it.
  p.FilledBox(-50, -50, 2, 2, 4);
  EXPECT_EQ(rig.Pixel(0, 0), 4);
  EXPECT_EQ(rig.Pixel(2, 2), 4);
  EXPECT_EQ(rig.Pixel(3, 3), 0);
}

TEST_F(PlatformScreen, BoxDrawsOnlyItsOutlineAndClipsTheRest) {
  p.Box(630, 5, 700, 15, 12);  // right side off the screen
  EXPECT_EQ(rig.Pixel(630, 10), 12);
  EXPECT_EQ(rig.Pixel(639, 5), 12);
  EXPECT_EQ(rig.Pixel(639, 15), 12);
  EXPECT_EQ(rig.Pixel(639, 10), 0);  // the right edge at 700 is not drawn at 639
  EXPECT_EQ(rig.Pixel(635, 10), 0);
}

TEST_F(PlatformScreen, LinesDrawBothEndsAndEveryStepTheSameBothWays) {
  // (0, 0) to (2, 1) holds a tie: at x = 1 the exact y is 0.5, and it must round to the same row
  // from either end.
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{0, 0, 10, 3}, {0, 0, 2, 1},   {5, 40, 8, 2}, {100, 100, 100, 100},
               {3, 9, 3, 1},  {20, 0, 0, 20}, {0, 7, 9, 0}};
  const auto draw = [&](int x1, int y1, int x2, int y2) {
    p.ClearScreen();
    p.Line(x1, y1, x2, y2, 1);
    return rig.machine.graphics().pixels();
  };
  for (const Case& c : cases) {
    const auto forward = draw(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(rig.Pixel(c.x1, c.y1), 1) << c.x1 << "," << c.y1;
    EXPECT_EQ(rig.Pixel(c.x2, c.y2), 1) << c.x2 << "," << c.y2;
    // One pixel for every step along the longer axis: no gaps, no doubles.
    int count = 0;
    // Colour 1 on a cleared screen makes the sum of the pixel values the number of lit pixels: 11
    // for (0, 0) to (10, 3), and 39 for the steep (5, 40) to (8, 2).
    for (const std::uint8_t pixel : forward) count += pixel;
    EXPECT_EQ(count, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1) << c.x1;
    EXPECT_TRUE(forward == draw(c.x2, c.y2, c.x1, c.y1)) << "reversed " << c.x1 << "," << c.y1;
  }
}

TEST_F(PlatformScreen, LinesAreClippedPerPixelAndFarOffLinesAreCheap) {
  // From far off the left edge to far off the bottom: only the part on the screen lands.
  p.Line(-1000000000, 0, 1000000000, 0, 2);
  EXPECT_EQ(rig.Pixel(0, 0), 2);
  EXPECT_EQ(rig.Pixel(639, 0), 2);
  p.Line(-10, -10, 10, 10, 5);  // the diagonal through the corner
  EXPECT_EQ(rig.Pixel(0, 0), 5);
  EXPECT_EQ(rig.Pixel(10, 10), 5);
  p.ClearScreen();
  // Each end fits a 32-bit int, but the ends lie 4,000,000,000 apart on both axes, which does not.
  // x - y stays 80, so the line enters at (80, 0) and leaves at (559, 479), one pixel in each of
  // the 480 rows.
  p.Line(320 - 2000000000, 240 - 2000000000, 320 + 2000000000, 240 + 2000000000, 7);
  int on_diagonal = 0, total = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      total += rig.Pixel(x, y) != 0;
      on_diagonal += rig.Pixel(x, y) == 7 && x - y == 80;
    }
  EXPECT_EQ(on_diagonal, 480);
  EXPECT_EQ(total, 480);
  p.Line(-5, 500, 700, 600, 9);  // entirely off the screen
  // The bottom row is where the line would turn up if its rows were pulled to the edge instead of
  // dropped.
  for (int x = 0; x < 640; ++x) ASSERT_NE(rig.Pixel(x, 479), 9);
}

// --- Blocks.

TEST_F(PlatformScreen, SavedBlockPutsBackTheSamePixels) {
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) p.SetPixel(100 + x, 50 + y, (x * 3 + y) % 16);
  BlockBuffer buffer(1 + 11 * 9);  // 4 + 4 * 2 * 9 bytes at least
  p.SaveBlock(100, 50, 110, 58, buffer);
  p.PutBlock(629, 471, buffer, PutMode::Replace);  // the bottom-right corner on (639, 479)
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(rig.Pixel(629 + x, 471 + y), (x * 3 + y) % 16) << x;
  // A block combined with itself gives 0 everywhere. The pixel checked is x = 6, y = 4 of the
  // pattern, which held (18 + 4) % 16 = 6 before.
  p.PutBlock(629, 471, buffer, PutMode::ExclusiveOr);
  EXPECT_EQ(rig.Pixel(635, 475), 0);
}

TEST_F(PlatformScreen, BlockFailures) {
  BlockBuffer block(100);
  p.SaveBlock(0, 0, 10, 10, block);
  // One element less than an 11 by 11 block takes, the smallest shortfall there is.
  BlockBuffer small(static_cast<std::size_t>(console::SavedBlockBytes(11, 11) / 4 - 1));
  BlockBuffer empty;
  const std::string illegal(message::kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(0, 0, 10, 10, small); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(630, 0, 640, 10, block); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(-1, 0, 9, 10, block); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(630, 0, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(0, 470, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(-1, 0, block, PutMode::Replace); }), illegal);
  // Adding the block's width to this x goes past the largest int, so the bounds check must not let
  // the sum wrap to a small number.
  EXPECT_EQ(FailureOf([&] { p.PutBlock(2147483647, 0, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(0, 0, empty, PutMode::Replace); }), illegal);
  // The last place that fits: 629 + 10 = 639 and 469 + 10 = 479. One step further right or down is
  // refused.
  EXPECT_EQ(FailureOf([&] { p.PutBlock(629, 469, block, PutMode::Replace); }), "none");
}

}  // namespace
}  // namespace bevel::platform
