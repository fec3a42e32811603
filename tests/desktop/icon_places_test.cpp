/*
 * Checks where an icon may stand and where a new one is put. HeldOnDesktop limits x to 0..607 and
 * y to 0..404, each by itself. NextFreePlace tries places from (24, 16), 70 apart down a column
 * and 80 across to the next, and gives the first that no icon takes up.
 */
#include "desktop/icon_places.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace bevel::desktop {
namespace {

TEST(IconPlaces, AnIconIsHeldOnTheDesktopLabelAndAll) {
  const struct Case {
    IconPlace asked, held;
  } cases[] = {
      {{100, 100}, {100, 100}}, {{-5, 10}, {0, 10}},      {{0, 0}, {0, 0}},
      {{607, 404}, {607, 404}}, {{608, 405}, {607, 404}}, {{900, -40}, {607, 0}},
      {{300, 470}, {300, 404}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeldOnDesktop(c.asked), c.held) << c.asked.x << "," << c.asked.y;
  }
}

TEST(IconPlaces, TheNextFreePlaceFollowsTheDefaultDesktopsColumn) {
  // The default desktop's four icons, down the first column.
  const std::vector<IconPlace> four = {{24, 16}, {24, 86}, {24, 156}, {24, 226}};
  std::vector<IconPlace> column = four;
  // With these two the column is full: six places end at y 366, and a seventh at 436 would be
  // below 404.
  column.push_back({24, 296});
  column.push_back({24, 366});
  const struct Case {
    const char* what;
    std::vector<IconPlace> icons;
    IconPlace next;
  } cases[] = {
      {"an empty desktop", {}, {24, 16}},
      {"after the default four", four, {24, 296}},
      {"a gap is taken first", {{24, 16}, {24, 156}}, {24, 86}},
      {"an icon a little off a place takes it", {{24, 16}, {30, 100}}, {24, 156}},
      {"one just clear of a place leaves it free", {{24, 67}}, {24, 16}},
      {"a full column: the next one", column, {104, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NextFreePlace(c.icons), c.next);
  }
  // Every place taken: the first.
  std::vector<IconPlace> all;
  // Builds the whole grid: 8 columns, x from 24 to 584, of 6 places each.
  for (int x = 24; x <= 607; x += 80)
    for (int y = 16; y <= 404; y += 70) all.push_back({x, y});
  EXPECT_EQ(NextFreePlace(all), (IconPlace{24, 16}));
}

}  // namespace
}  // namespace bevel::desktop
