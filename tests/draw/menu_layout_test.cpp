/*
 * Checks the geometry of menus as plain arithmetic, with no screen involved: how large a box its
 * entries need, which row a point falls on, where the highlight goes next, and where the box is
 * placed. A MenuSize from MeasureMenu is what the placing functions take, and the Rect they return
 * is what MenuRowAt and MenuRow work on. Sizes are distances between edges, so a box of width 109
 * at x 200 has its right edge at 309.
 */
#include "draw/menu_layout.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bevel::draw {
namespace {

// Builds one entry per character, '+' for one that can be taken and anything else for a greyed
// one. The labels are all alike because the tests using it depend only on the number of entries
// and their state.
std::vector<MenuEntry> Entries(const std::string& pattern) {
  std::vector<MenuEntry> entries;
  for (char c : pattern) entries.push_back({"Entry", c == '+'});
  return entries;
}

TEST(MenuLayout, TheBoxFitsItsLongestLabelAndThirtyRowsFitAboveTheTaskbar) {
  struct Case {
    // The height is 14 for each row plus 9 for the margins: 5 rows give 79, and 30 give 429.
    std::vector<std::string> labels;
    MenuSize size;
  } cases[] = {
      // 13 characters: 10 pixels to the text, 90 of text, 10 after it to the far edge.
      {{"Run...", "Programs", "Control Panel", "Refresh", "Shutdown"}, {109, 5 * 14 + 9}},
      {{"Open", "Delete"}, {kMenuMinWidth, 2 * 14 + 9}},
      {{"  Notes  "}, {kMenuMinWidth, 23}},  // blanks around a label take no room
      {{std::string(60, 'W')}, {7 * kMenuLongestLabel + 18, 23}},
      {std::vector<std::string>(30, "Program"), {kMenuMinWidth, 429}},
  };
  for (const Case& c : cases) {
    std::vector<MenuEntry> entries;
    for (const std::string& label : c.labels) entries.push_back({label, true});
    const MenuSize size = MeasureMenu(entries);
    EXPECT_EQ(size.width, c.size.width) << c.labels.front();
    EXPECT_EQ(size.height, c.size.height) << c.labels.front();
  }
  const Rect tallest = MenuAbove(57, kMenuLowestRow, MeasureMenu(Entries(std::string(30, '+'))));
  EXPECT_GE(tallest.y1, 0);
  EXPECT_EQ(tallest.y2, kMenuLowestRow);
  // A label over 40 characters keeps its first 37 and gains three dots, 40 in all, while one of
  // exactly 40 stays whole.
  EXPECT_EQ(ShownMenuLabel(std::string(41, 'a')), std::string(37, 'a') + "...");
  EXPECT_EQ(ShownMenuLabel(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(ShownMenuLabel("   "), "");
}

TEST(MenuLayout, EachRowAnswersAcrossTheFrameAndTheMarginsAnswerNone) {
  // The box spans x 100 to 209 and y 50 to 101. Rows answer from x 102 to 207, so two pixels at
  // each side belong to none, as do the five above the first row and the five below the last.
  const Rect box = Rect::Sized(100, 50, 109, 3 * 14 + 9);  // rows at 55..68, 69..82, 83..96
  struct Case {
    int x, y;
    std::optional<std::size_t> row;
  } cases[] = {
      {150, 55, 0},  {150, 68, 0},  {150, 69, 1},   {150, 96, 2},  {102, 60, 0},
      {207, 60, 0},  {150, 54, {}}, {150, 97, {}},  {150, 50, {}}, {101, 60, {}},
      {208, 60, {}}, {99, 60, {}},  {150, 109, {}}, {150, 30, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuRowAt(box, 3, c.x, c.y), c.row) << c.x << "," << c.y;
  // The bar drawn for a row is one pixel narrower at each side than the area that answers for it:
  // 103 to 206 against 102 to 207.
  const Rect bar = MenuRow(box, 1);
  EXPECT_EQ(bar.x1, 103);
  EXPECT_EQ(bar.x2, 206);
  EXPECT_EQ(bar.y1, 69);
  EXPECT_EQ(bar.y2, 82);
}

// With nothing lit, Down looks from the first entry and Up from the last. In "-+-+" Down from 3
// wraps to 0, finds it greyed and stops at 1. A lone entry steps to itself, and a menu with
// nothing to take gives none.
TEST(MenuLayout, UpAndDownStepOverGreyedEntriesAndGoRoundTheEnds) {
  constexpr std::optional<std::size_t> none;
  struct Case {
    const char* entries;  // '+' can be taken, '-' is greyed
    std::optional<std::size_t> lit;
    MenuStep step;
    std::optional<std::size_t> next;
  } cases[] = {
      {"+++", none, MenuStep::Down, 0},  {"+++", none, MenuStep::Up, 2},
      {"+++", 0, MenuStep::Down, 1},     {"+++", 2, MenuStep::Down, 0},
      {"+++", 0, MenuStep::Up, 2},       {"+++", 1, MenuStep::Up, 0},
      {"-+-+", none, MenuStep::Down, 1}, {"-+-+", 1, MenuStep::Down, 3},
      {"-+-+", 3, MenuStep::Down, 1},    {"+-+-", none, MenuStep::Up, 2},
      {"+", 0, MenuStep::Down, 0},       {"-", none, MenuStep::Down, none},
      {"-", none, MenuStep::Up, none},   {"", none, MenuStep::Down, none},
      {"++", 7, MenuStep::Down, 0},  // a highlight past the end counts as none
  };
  for (const Case& c : cases) {
    const std::vector<MenuEntry> entries = Entries(c.entries);
    EXPECT_EQ(StepHighlight(entries, c.lit, c.step), c.next)
        << c.entries << " from " << (c.lit ? std::to_string(*c.lit) : "none")
        << (c.step == MenuStep::Down ? " down" : " up");
  }
}

// The right limit is x 639 and the lower one y 454, so this size can start no further than (530,
// 375). MenuAtPointer first tries the other side of the pointer: at y 400 the box would end at
// 479, so it ends at 400 and starts at 321. MenuAbove and MenuFrom slide the box back instead:
// from x 600 it moves to 530, not to 491.
TEST(MenuLayout, PlacesStayOnTheScreenAboveTheTaskbar) {
  constexpr MenuSize size{109, 79};
  struct Case {
    const char* what;
    // Holds the result of the call under test, worked out while the table is built; the loop below
    // only compares.
    Rect box;
    Rect expected;
  } cases[] = {
      {"at the pointer", MenuAtPointer(200, 150, size), {200, 150, 309, 229}},
      {"near the bottom: above the pointer", MenuAtPointer(200, 400, size), {200, 321, 309, 400}},
      {"fits exactly", MenuAtPointer(530, 375, size), {530, 375, 639, 454}},
      {"near the right: left of it", MenuAtPointer(600, 100, size), {491, 100, 600, 179}},
      {"let go over the taskbar", MenuAtPointer(300, 479, size), {300, 375, 409, 454}},
      {"a tall menu near the top", MenuAtPointer(10, 20, {100, 429}), {10, 20, 110, 449}},
      // Fitting neither below nor above, it goes above as far as the top allows.
      {"a tall menu lower down", MenuAtPointer(10, 100, {100, 429}), {10, 0, 110, 429}},
      {"above a button", MenuAbove(57, 454, size), {57, 375, 166, 454}},
      {"above a button at the right", MenuAbove(600, 454, size), {530, 375, 639, 454}},
      {"from a corner", MenuFrom(300, 200, size), {300, 200, 409, 279}},
      {"from a corner low and right", MenuFrom(600, 440, size), {530, 375, 639, 454}},
      {"from a corner, too tall below", MenuFrom(50, 300, {100, 429}), {50, 25, 150, 454}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.box.x1, c.expected.x1);
    EXPECT_EQ(c.box.y1, c.expected.y1);
    EXPECT_EQ(c.box.x2, c.expected.x2);
    EXPECT_EQ(c.box.y2, c.expected.y2);
  }
}

}  // namespace
}  // namespace bevel::draw
