// The window's own code is only built with SDL.
#ifdef BEVEL_HAVE_SDL

#include "frontend/window/present_areas.hpp"

#include <gtest/gtest.h>

#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

struct AreasRig : testing::TestRig {
  AreasRig() {
    machine.SetVideoMode(console::VideoMode::Graphics);
    frame.Update(machine);  // everything shown once
    frame.Update(machine);  // and nothing changed since
  }
  ScreenFrame frame;
};

constexpr ColumnSpan kAllColumns{0, 639};
constexpr ColumnSpan kNone{};

TEST(DirtyColumns, ChangedRowsAreRedrawnWholeAndNothingElse) {
  AreasRig rig;
  rig.machine.graphics().SetPixel(600, 100, 4);
  rig.machine.graphics().FillRect(0, 300, 10, 302, 14);
  rig.frame.Update(rig.machine);
  const PointerView still{true, 50, 50};
  const auto dirty = DirtyColumns(rig.frame, still, still, false);
  ASSERT_EQ(dirty.size(), 480u);
  for (int y = 0; y < 480; ++y) {
    const bool changed = y == 100 || (y >= 300 && y <= 302);
    EXPECT_EQ(dirty[static_cast<std::size_t>(y)], changed ? kAllColumns : kNone) << "row " << y;
  }
  for (const ColumnSpan& row : DirtyColumns(rig.frame, still, still, true))
    EXPECT_EQ(row, kAllColumns);
}

// Only the pointer moved: the columns under its old and its new place, on their rows, clipped
// at the frame's edges; a row the picture changed on stays whole.
TEST(DirtyColumns, APointerMoveRedrawsOnlyItsBand) {
  AreasRig rig;
  struct Case {
    PointerView was, now;
    int first_row, last_row;
    ColumnSpan columns;
  };
  const int w = PointerShape::kWidth, h = PointerShape::kHeight;
  const Case cases[] = {
      {{true, 100, 200}, {true, 103, 200}, 200, 200 + h - 1, {100, 103 + w - 1}},
      {{true, 635, 470}, {true, 639, 479}, 470, 479, {635, 639}},     // clipped right and below
      {{false, 5, 5}, {true, 300, 0}, 0, h - 1, {300, 300 + w - 1}},  // shown: the new place
      {{true, 20, 30}, {false, 20, 30}, 30, 30 + h - 1, {20, 20 + w - 1}},  // hidden: the old
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "pointer " << c.was.x << "," << c.was.y << " to " << c.now.x << "," << c.now.y);
    const auto dirty = DirtyColumns(rig.frame, c.was, c.now, false);
    for (int y = 0; y < 480; ++y) {
      const bool in_band = y >= c.first_row && y <= c.last_row;
      ASSERT_EQ(dirty[static_cast<std::size_t>(y)], in_band ? c.columns : kNone) << "row " << y;
    }
  }
  rig.machine.graphics().SetPixel(0, 210, 1);
  rig.frame.Update(rig.machine);
  const auto dirty = DirtyColumns(rig.frame, {true, 100, 200}, {true, 101, 200}, false);
  EXPECT_EQ(dirty[210], kAllColumns);
  EXPECT_EQ(dirty[209], (ColumnSpan{100, 101 + w - 1}));
}

TEST(WindowRects, RunsOfRowsWithTheSameColumnsMakeOneRectangle) {
  std::vector<ColumnSpan> dirty(480);
  for (int y = 10; y < 20; ++y) dirty[static_cast<std::size_t>(y)] = {5, 15};
  for (int y = 20; y < 25; ++y) dirty[static_cast<std::size_t>(y)] = kAllColumns;
  dirty[479] = {630, 639};
  const WindowLayout one{1, 0, 0};
  EXPECT_EQ(WindowRects(dirty, 640, one, 640, 480),
            (std::vector<WindowRect>{{5, 10, 11, 10}, {0, 20, 640, 5}, {630, 479, 10, 1}}));
  // Twice the size, centred in a larger window: every frame row is two window rows.
  const WindowLayout two{2, 20, 10};
  EXPECT_EQ(WindowRects(dirty, 640, two, 1320, 1000),
            (std::vector<WindowRect>{{30, 30, 22, 20}, {20, 50, 1280, 10}, {1280, 968, 20, 2}}));
  // A window smaller than the picture cuts the rectangles at its edges: rows 10 to 19 lie above
  const WindowLayout off{2, -100, -40};
  // it (and their columns left of it), row 479 below it.
  EXPECT_EQ(WindowRects(dirty, 640, off, 1000, 900), (std::vector<WindowRect>{{0, 0, 1000, 10}}));
}

}  // namespace
}  // namespace bevel::frontend

#endif  // BEVEL_HAVE_SDL
