#include "shell/panel_choices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bevel::shell {
namespace {

TEST(PanelChoices, ColoursStepFromTheOneTheyDrawAsAndWrap) {
  const struct {
    int value, left, right;
  } cases[] = {
      {0, 15, 1},    // round from 0 to 15
      {7, 6, 8},     // the colours between
      {15, 14, 0},   // round from 15 to 0
      {20, 14, 0},   // drawn as 15
      {256, 15, 1},  // its low eight bits: 0
      {260, 3, 5},   // 4
      {-1, 14, 0},   // 255: drawn as 15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(StepColour(c.value, -1), c.left);
    EXPECT_EQ(StepColour(c.value, 1), c.right);
  }
}

TEST(PanelChoices, OnlyTheValuesTheUserChangedAreChanges) {
  context::Settings settings;
  settings.ForegroundColour = 20;  // out of range in the file
  settings.Border1Colour = 6;
  settings.TextHighlightColour = 12;
  settings.ScreenSaverCommand = "bevel-saver";
  settings.ScreenSaverTimeout = "120";
  const PanelChoices opened = ChoicesFrom(settings);
  EXPECT_TRUE(ChangesMade(opened, opened).empty());

  PanelChoices chosen = opened;
  chosen.colours[1] = 7;   // BORDER1
  chosen.colours[7] = 12;  // TEXTHIGHLT as it was
  chosen.timeout = "";
  const std::vector<SettingsChange> changes = ChangesMade(opened, chosen);
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[0].key, "BORDER1");
  EXPECT_EQ(changes[0].value, "7");
  EXPECT_EQ(changes[1].key, "SCRTIMEOUT");
  EXPECT_EQ(changes[1].value, "");

  chosen = opened;
  chosen.colours[0] = 15;  // the colour 20 draws as, now chosen: the file gets it
  ASSERT_EQ(ChangesMade(opened, chosen).size(), 1U);
  EXPECT_EQ(ChangesMade(opened, chosen)[0].value, "15");
}

TEST(PanelChoices, ATimeoutCanStartTheSaverOrIsEmpty) {
  for (const char* meant : {"", "1", "120", "99999"}) EXPECT_TRUE(TimeoutMeant(meant)) << meant;
  for (const char* never : {"0", "0120", " 120", "12a"}) EXPECT_FALSE(TimeoutMeant(never)) << never;
}
}  // namespace
}  // namespace bevel::shell
