// The window's own code is only built with SDL.
#ifdef BEVEL_HAVE_SDL

#include "frontend/window/screen_frame.hpp"

#include <gtest/gtest.h>

#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

// Opaque 0xAARRGGBB, the form a ScreenFrame made without a PixelLayout gives: Argb(170, 0, 0) is
// 0xFFAA0000.
constexpr std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

struct FrameRig : testing::TestRig {
  FrameRig() { machine.SetVideoMode(console::VideoMode::Graphics); }
};

TEST(ScreenFrame, ConvertsOnlyTheRowsThatChanged) {
  FrameRig rig;
  ScreenFrame frame;
  // A new frame has shown nothing yet, so its first Update reports all 480 rows. That Update also
  // uses the change up, which is why the next one returns false.
  EXPECT_TRUE(frame.Update(rig.machine));
  EXPECT_EQ(frame.changed_span().first, 0);
  EXPECT_EQ(frame.changed_span().last, 479);
  EXPECT_FALSE(frame.Update(rig.machine)) << "nothing changed";

  rig.machine.graphics().SetPixel(639, 100, 4);
  rig.machine.graphics().FillRect(0, 300, 10, 302, 14);
  EXPECT_TRUE(frame.Update(rig.machine));
  // The span runs from the first changed row to the last and may hold unchanged rows between them:
  // here 100 to 302, though 101 to 299 are as they were. RowChanged answers for a single row.
  EXPECT_EQ(frame.changed_span().first, 100);
  EXPECT_EQ(frame.changed_span().last, 302);
  EXPECT_TRUE(frame.RowChanged(100));
  EXPECT_FALSE(frame.RowChanged(101));
  EXPECT_TRUE(frame.RowChanged(301));
  EXPECT_EQ(frame.Row(100)[639], Argb(170, 0, 0));
  // FillRect includes its far corner, so column 10 is yellow and column 11 still background.
  EXPECT_EQ(frame.Row(301)[10], Argb(255, 255, 85));
  EXPECT_EQ(frame.Row(301)[11], Argb(0, 0, 0));
}

TEST(ScreenFrame, AColourTableChangeRepaintsEveryRowInTheNewColour) {
  FrameRig rig;
  ScreenFrame frame;
  rig.machine.graphics().SetPixel(5, 479, 1);
  frame.Update(rig.machine);
  console::VgaDac& dac = rig.machine.dac();
  // One index, then red, green and blue in that order, each of 6 bits: 63 widens to 255 and 42 to
  // 170.
  dac.SetWriteIndex(1);
  dac.WriteData(63);
  dac.WriteData(42);
  dac.WriteData(0);
  EXPECT_TRUE(frame.Update(rig.machine));
  // Only one pixel uses colour 1, yet each row counts as changed: a new colour table alters what
  // the stored indices look like without touching them.
  EXPECT_EQ(frame.changed_span().first, 0);
  EXPECT_EQ(frame.changed_span().last, 479);
  EXPECT_EQ(frame.Row(479)[5], Argb(255, 170, 0));
}

// The visual bell: every pixel in its opposite colour (the alpha bits kept), every row to be
// shown again; a whole conversion afterwards gives the picture back.
TEST(ScreenFrame, ReversesEveryPixelForTheBellAndAWholeUpdatePutsItBack) {
  FrameRig rig;
  ScreenFrame frame;
  rig.machine.graphics().SetPixel(7, 200, 14);
  frame.Update(rig.machine);
  frame.Reverse();
  EXPECT_EQ(frame.changed_span().first, 0);
  EXPECT_EQ(frame.changed_span().last, 479);
  // Colour 14 is 255, 255, 85, so its opposite is 0, 0, 170.
  EXPECT_EQ(frame.Row(200)[7], Argb(0, 0, 170));
  EXPECT_EQ(frame.Row(0)[0], Argb(255, 255, 255));
  ScreenFrame other(PixelLayout{0, 8, 16, 0});
  other.Update(rig.machine);
  other.Reverse();
  EXPECT_EQ(other.Row(0)[0], 0x00FFFFFFu) << "no alpha bits set where the layout has none";
  // The machine's picture is the same as at the last Update, so without Invalidate there would be
  // no change to make the frame convert its rows again.
  frame.Invalidate();
  EXPECT_TRUE(frame.Update(rig.machine));
  EXPECT_EQ(frame.Row(200)[7], Argb(255, 255, 85));
  EXPECT_EQ(frame.Row(0)[0], Argb(0, 0, 0));
}

TEST(ScreenFrame, FollowsTheLayoutItIsGiven) {
  FrameRig rig;
  ScreenFrame frame(PixelLayout{0, 8, 16, 0});  // blue in the high byte, no alpha
  rig.machine.graphics().SetPixel(0, 0, 1);
  frame.Update(rig.machine);
  // Colour 1 is blue 170, or 0xAA, shifted up by 16 bits; the top byte stays zero.
  EXPECT_EQ(frame.Row(0)[0], 0xAA0000u);
}

TEST(ScreenFrame, TextScreenIs400RowsAndComesBackToGraphicsWhole) {
  FrameRig rig;
  ScreenFrame frame;
  frame.Update(rig.machine);
  rig.machine.SetVideoMode(console::VideoMode::Text);
  // The last cell of the 80 by 25 screen: with cells of 8 by 16 pixels it covers columns 632 to
  // 639 and rows 384 to 399, so its lower right corner is the frame's last pixel.
  rig.machine.text().SetCell(24, 79, {U'#', 15, 1});
  EXPECT_TRUE(frame.Update(rig.machine));
  EXPECT_EQ(frame.width(), 640);
  EXPECT_EQ(frame.height(), 400);
  EXPECT_EQ(frame.changed_span().first, 0);
  EXPECT_EQ(frame.Row(399)[639], Argb(0, 0, 170)) << "the cell's background";
  EXPECT_FALSE(frame.Update(rig.machine));

  rig.machine.text().SetCell(3, 0, {U'A', 15, 0});
  EXPECT_TRUE(frame.Update(rig.machine));
  EXPECT_GE(frame.changed_span().first, 48);  // only the rows of cell row 3 where the glyph has ink
  EXPECT_LE(frame.changed_span().last, 63);

  // The frame grows from 400 rows to 480 again, so what it held for the text screen cannot be kept
  // and the span must cover it all.
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  EXPECT_TRUE(frame.Update(rig.machine));
  EXPECT_EQ(frame.height(), 480);
  EXPECT_EQ(frame.changed_span().first, 0);
  EXPECT_EQ(frame.changed_span().last, 479);
}

// The factor is the smaller of the two whole quotients, but at least 1, and half of what is left
// over goes before the picture. 2560 x 1440 would take 4 across but only 3 down, leaving 2560 -
// 1920 = 640, so left is 320. A window smaller than the picture gets negative offsets: (600 - 640)
// / 2 = -20.
TEST(WindowLayout, LargestWholeFactorCentred) {
  struct Case {
    int width, height, scale, left, top;
  } cases[] = {
      {640, 480, 1, 0, 0},      {1279, 959, 1, 319, 239}, {1280, 960, 2, 0, 0},
      {1920, 1080, 2, 320, 60}, {2000, 500, 1, 680, 10},  {600, 400, 1, -20, -40},
      {2560, 1440, 3, 320, 0},
  };
  for (const Case& c : cases) {
    const WindowLayout layout = FitLayout(c.width, c.height);
    EXPECT_EQ(layout.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(layout.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(layout.top, c.top) << c.width << "x" << c.height;
  }
}

// The offset is taken off, the rest divided by the scale, and the result held to 0..639 and
// 0..479. Window x 1599 gives 1279 / 2 = 639; 1919, in the right border, would give 799 and is
// held at 639.
TEST(WindowLayout, WindowPositionsMapIntoTheScreenAndAreHeldThere) {
  const WindowLayout layout{2, 320, 60};  // 1920 x 1080
  struct Case {
    int wx, wy, x, y;
  } cases[] = {
      {320, 60, 0, 0},        {321, 61, 0, 0},      {322, 62, 1, 1},
      {1599, 1019, 639, 479}, {0, 0, 0, 0},         {319, 59, 0, 0},
      {1919, 1079, 639, 479}, {960, 540, 320, 240}, {-5, 2000, 0, 479},
  };
  for (const Case& c : cases) {
    const ScreenPoint p = WindowToScreen(layout, c.wx, c.wy);
    EXPECT_EQ(p.x, c.x) << "window " << c.wx << "," << c.wy;
    EXPECT_EQ(p.y, c.y) << "window " << c.wx << "," << c.wy;
  }
}

TEST(WindowLayout, TextRowsStretchEvenlyToFourByThree) {
  // 400 rows over 960: every source row shows on two or three output rows, in order.
  std::vector<int> shown(400, 0);
  // Starting from 0 makes the first check also refuse a negative source row before it is used as
  // an index.
  int previous = 0;
  for (int row = 0; row < 960; ++row) {
    const int source = SourceRow(row, 960, 400);
    ASSERT_GE(source, previous);
    ++shown[static_cast<std::size_t>(source)];
    previous = source;
  }
  // 960 / 400 is 2.4, so neither a skipped row nor one shown four times is allowed.
  for (int y = 0; y < 400; ++y) EXPECT_TRUE(shown[y] == 2 || shown[y] == 3) << "row " << y;
  for (int row = 0; row < 480; ++row) EXPECT_EQ(SourceRow(row * 2, 960, 480), row);
}

}  // namespace
}  // namespace bevel::frontend

#endif  // BEVEL_HAVE_SDL
