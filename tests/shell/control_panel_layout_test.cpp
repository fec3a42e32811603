/*
 * Probes the panel's hit test with bare coordinates, no desktop or screen needed. Nearly all
 * points derive from the layout's own rectangles and constants, so the checks sit on the edges
 * where one part ends. A hit's index depends on its part: a role's number, a palette colour, or a
 * chooser's step.
 */
#include "shell/control_panel_layout.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace bevel::shell {
namespace {

TEST(ControlPanelLayout, EveryPointOfTheRoleListAndThePaletteFindsOnePart) {
  using panel::Part;
  for (int y = panel::RoleRow(0).y1 - 1; y <= panel::RoleRow(kColourRoleCount - 1).y2 + 1; ++y) {
    const panel::Hit hit = panel::HitTest(150, y);
    ASSERT_EQ(hit.part, Part::Role) << y;
    // Role 0 owns the kRolePitch lines from kRoleTop - 1 on, role 1 the next kRolePitch, so no
    // line between two rows is dead.
    EXPECT_EQ(hit.index, (y - panel::kRoleTop + 1) / panel::kRolePitch) << y;
  }
  for (int colour = 0; colour < kPaletteColours; ++colour) {
    const draw::Rect r = panel::Swatch(colour);
    // Opposite corners 3 pixels outside the swatch must still count as that colour.
    for (const auto& [x, y] : {std::pair{r.x1 - 3, r.y1 - 3}, std::pair{r.x2 + 3, r.y2 + 3}}) {
      const panel::Hit hit = panel::HitTest(x, y);
      EXPECT_EQ(hit.part, Part::Swatch) << colour;
      EXPECT_EQ(hit.index, colour);
    }
  }
  EXPECT_EQ(panel::HitTest(panel::kOkButton.x2, panel::kOkButton.y2).part, Part::Ok);
  // Rectangle edges are inclusive: x2 still hits, x2 + 1 does not.
  EXPECT_EQ(panel::HitTest(panel::kOkButton.x2 + 1, panel::kOkButton.y2).part, Part::None);
  EXPECT_EQ(panel::HitTest(panel::kTimeoutField.x1, panel::kTimeoutField.y1).part,
            Part::TimeoutField);
}

// A chooser steps back from its frame's left edge to the end of its left arrow's cell and on
// everywhere else in its frame; the full screen box takes its label too.
TEST(ControlPanelLayout, TheDisplayPartsFindTheirStep) {
  using panel::Part;
  for (const auto& [field, part] : {std::pair{panel::kScaleField, Part::Scale},
                                    std::pair{panel::kBackgroundField, Part::Background}}) {
    const int y = (field.y1 + field.y2) / 2;
    const struct {
      int x, step;
    } points[] = {{field.x1, -1},
                  {panel::kStepBackBefore - 1, -1},
                  {panel::kStepBackBefore, 1},
                  {field.x2, 1}};
    for (const auto& point : points) {
      const panel::Hit hit = panel::HitTest(point.x, y);
      EXPECT_EQ(hit.part, part) << point.x;
      EXPECT_EQ(hit.index, point.step) << point.x;
    }
    EXPECT_EQ(panel::HitTest(field.x2 + 1, y).part, Part::None);
  }
  EXPECT_EQ(panel::HitTest(panel::kFullScreenLabelX, panel::kFullScreenBox.y1 + 9).part,
            Part::FullScreen);
  EXPECT_EQ(panel::HitTest(panel::kFullScreenBox.x2, panel::kFullScreenBox.y2).part,
            Part::FullScreen);
  // The preview only shows the picture; a click there must not step the background.
  EXPECT_EQ(panel::HitTest(panel::kBackgroundPreview.x1 + 5, panel::kBackgroundPreview.y1 + 5).part,
            Part::None);
}

}  // namespace
}  // namespace bevel::shell
