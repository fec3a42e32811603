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

// The background is a change only when it names another picture: bg8 is what no name gives, and
// names match in any case, as DOS names do. The window's settings are no change of OS.INI's.
TEST(PanelChoices, TheBackgroundChangesOnlyForAnotherPicture) {
  const struct {
    const char* opened;
    const char* chosen;
    bool change;
  } cases[] = {
      {"", "bg8", false},   {"BG8", "bg8", false}, {"Sunset", "sunset", false},
      {"", "sunset", true}, {"sunset", "", true},  {"sunset", "sunset2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.opened) + " to " + c.chosen);
    context::Settings settings;
    settings.Background = c.opened;
    const PanelChoices opened = ChoicesFrom(settings, {2, true});
    PanelChoices chosen = opened;
    chosen.background = c.chosen;
    chosen.window = {};
    const std::vector<SettingsChange> changes = ChangesMade(opened, chosen);
    ASSERT_EQ(changes.size(), c.change ? 1U : 0U);
    if (c.change) {
      EXPECT_EQ(changes[0].key, "BACKGROUND");
      EXPECT_EQ(changes[0].value, c.chosen);
    }
  }
}

// Scales step round 1x, 2x, 3x and fit; one the file holds beyond them lies between 3x and fit.
// Pictures step round in their order, from the one the background is in any case.
TEST(PanelChoices, ScalesAndPicturesStepRound) {
  using platform::kFitScale;
  const struct {
    int scale, back, on;
  } scales[] = {
      {1, kFitScale, 2}, {2, 1, 3}, {3, 2, kFitScale}, {kFitScale, 3, 1}, {5, 3, kFitScale},
  };
  for (const auto& c : scales) {
    EXPECT_EQ(StepScale(c.scale, -1), c.back) << c.scale;
    EXPECT_EQ(StepScale(c.scale, 1), c.on) << c.scale;
  }
  EXPECT_EQ(ScaleName(2), "2x");
  EXPECT_EQ(ScaleName(kFitScale), "Fit");

  const std::vector<std::string> pictures = {"bg8", "run", "Sunset"};
  const struct {
    const char* background;
    const char* back;
    const char* on;
  } steps[] = {
      {"bg8", "Sunset", "run"},
      {"", "Sunset", "run"},  // none named: bg8
      {"SUNSET", "run", "bg8"},
      {"gone", "Sunset", "bg8"},  // none of them: the last or the first
  };
  for (const auto& c : steps) {
    EXPECT_EQ(StepPicture(pictures, c.background, -1), c.back) << c.background;
    EXPECT_EQ(StepPicture(pictures, c.background, 1), c.on) << c.background;
  }
  EXPECT_EQ(StepPicture({}, "gone", 1), "gone");
}

TEST(PanelChoices, ATimeoutCanStartTheSaverOrIsEmpty) {
  for (const char* meant : {"", "1", "120", "99999"}) EXPECT_TRUE(TimeoutMeant(meant)) << meant;
  for (const char* never : {"0", "0120", " 120", "12a"}) EXPECT_FALSE(TimeoutMeant(never)) << never;
}
}  // namespace
}  // namespace bevel::shell
