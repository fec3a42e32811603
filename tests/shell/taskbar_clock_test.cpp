#include "shell/taskbar_clock.hpp"

#include <gtest/gtest.h>

#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

TEST(ClockText, TwelveHourFormAcrossTheDay) {
  struct Case {
    const char* time_of_day;
    const char* shown;
  } cases[] = {
      {"00:00:00", "12:00 AM"}, {"00:59:59", "12:59 AM"}, {"01:05:00", "1:05 AM"},
      {"09:05:30", "9:05 AM"},  {"11:59:59", "11:59 AM"}, {"12:00:00", "12:00 PM"},
      {"12:59:59", "12:59 PM"}, {"13:05:00", "1:05 PM"},  {"23:59:59", "11:59 PM"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockTimeText(c.time_of_day), c.shown) << c.time_of_day;
  // Every minute of the day has the hour without a leading zero and two minute digits.
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      char t[9];
      std::snprintf(t, sizeof t, "%02d:%02d:00", h, m);
      const std::string shown = ClockTimeText(t);
      EXPECT_NE(shown[0], '0') << t;
      EXPECT_LE(shown.size(), 8u) << t;
      EXPECT_EQ(shown.substr(shown.find(':') + 1, 2), std::string(t + 3, 2)) << t;
    }
  }
}

class UpdateClockTest : public ::testing::Test {
 protected:
  UpdateClockTest() {
    shell.state.ShellSettings.ForegroundColour = 7;
    shell.state.ShellSettings.TextColour = 0;
    rig.platform.SelectGraphicsScreen();
  }
  // Pixels of the erase box that are not the face colour.
  int InkInClockBox() const {
    int ink = 0;
    for (int y = 459; y <= 474; ++y)
      for (int x = 552; x <= 633; ++x) ink += rig.Pixel(x, y) != 7;
    return ink;
  }
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST_F(UpdateClockTest, ErasesOnlyWhenTheTextChanges) {
  rig.platform.FilledBox(540, 457, 637, 477, 7);
  UpdateClock(shell);
  EXPECT_EQ(shell.state.LastClockText, "9:05 AM");
  EXPECT_GT(InkInClockBox(), 0);
  EXPECT_EQ(rig.Pixel(562, 466), 0);  // the 9's left stroke at the time position
  // A stray pixel inside the box survives an update with the same text...
  rig.platform.SetPixel(630, 460, 4);
  UpdateClock(shell);
  EXPECT_EQ(rig.Pixel(630, 460), 4);
  // ...and goes when the text changes, here to the date, whose longer text starts further left.
  shell.state.ClockMode = 1;
  UpdateClock(shell);
  EXPECT_EQ(shell.state.LastClockText, "12-22-2026");
  EXPECT_EQ(rig.Pixel(630, 460), 7);
  const int date_ink = InkInClockBox();
  // Back to the time: the whole box is erased first, so nothing of the date remains.
  shell.state.ClockMode = 0;
  UpdateClock(shell);
  EXPECT_LT(InkInClockBox(), date_ink);
  for (int y = 459; y <= 474; ++y)
    for (int x = 552; x < 562; ++x) EXPECT_EQ(rig.Pixel(x, y), 7) << x << "," << y;
}

TEST_F(UpdateClockTest, ForeignLastTextForcesAnErase) {
  rig.platform.FilledBox(540, 457, 637, 477, 7);
  UpdateClock(shell);
  rig.platform.SetPixel(630, 460, 4);
  shell.state.LastClockText = "09:05:00";  // as the Run dialog leaves it
  UpdateClock(shell);
  EXPECT_EQ(rig.Pixel(630, 460), 7);
}

TEST_F(UpdateClockTest, SameTextIsDrawnAgainOverAnythingThatCoveredIt) {
  rig.platform.FilledBox(540, 457, 637, 477, 7);
  UpdateClock(shell);
  // Whatever covers the text (a menu, a window), the next pass shows the time again, and each
  // pass leaves the current colour the text's, whether it drew or not.
  const std::string shown = shell.state.LastClockText;
  rig.platform.FilledBox(560, 464, 600, 472, 7);
  EXPECT_EQ(rig.Pixel(562, 466), 7);
  rig.platform.SetColour(12);
  UpdateClock(shell);
  EXPECT_EQ(shell.state.LastClockText, shown);
  EXPECT_EQ(rig.Pixel(562, 466), 0);
  EXPECT_EQ(rig.platform.current_colour(), 0);
  rig.platform.SetColour(12);
  UpdateClock(shell);
  EXPECT_EQ(rig.platform.current_colour(), 0);
  // A new text colour shows at once.
  shell.state.ShellSettings.TextColour = 1;
  UpdateClock(shell);
  EXPECT_EQ(rig.Pixel(562, 466), 1);
}

}  // namespace
}  // namespace bevel::shell
