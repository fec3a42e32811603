/*
 * Checks how keyboard focus moves between desktop icons and taskbar buttons. Tab order depends
 * only on the current focus, the icon count and the direction, while arrow moves also need the
 * icon positions held in the shared state. Both tests run a table of starting points and compare
 * the returned focus with the expected one.
 */
#include "shell/desktop_focus.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace bevel::shell {
namespace {

using Kind = Focus::Kind;

// Icon numbers start at 1, matching the icon table, whereas button numbers start at 0.
Focus Icon(int i) {
  return {Kind::Icon, i};
}
Focus Button(int b) {
  return {Kind::Button, b};
}

TEST(DesktopFocus, TabGoesThroughTheIconsThenTheButtonsAndRound) {
  // An empty focus enters at the first icon going forward and at the last button going backward.
  // With no icons the ring is the buttons alone, so Button(3) goes on to Button(0).
  const struct Case {
    Focus from;
    int icons;
    bool backward;
    Focus to;
  } cases[] = {
      {{}, 3, false, Icon(1)},          {Icon(1), 3, false, Icon(2)},
      {Icon(3), 3, false, Button(0)},   {Button(3), 3, false, Icon(1)},
      {{}, 3, true, Button(3)},         {Icon(1), 3, true, Button(3)},
      {Button(0), 3, true, Icon(3)},    {{}, 0, false, Button(0)},
      {Button(3), 0, false, Button(0)}, {Button(0), 0, true, Button(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << static_cast<int>(c.from.kind) << "/"
                                      << c.from.index << (c.backward ? " back" : ""));
    const Focus to = TabFocus(c.from, c.icons, c.backward);
    // Icon(1) and Button(1) share an index, so the kind has to match too.
    EXPECT_EQ(to.kind, c.to.kind);
    EXPECT_EQ(to.index, c.to.index);
  }
}

// Icons as the default desktop lays them out, a column of three and one to the right of the
// second: the arrows go to the nearest icon that way, straight ahead before far to the side.
TEST(DesktopFocus, ArrowsGoToTheNearestIconThatWayAndDownToTheTaskbar) {
  context::SharedState state;
  // Icon 4 is 100 right of icon 2 and 10 lower, so Right still reaches it. Going Left from icon 4,
  // icons 1, 2 and 3 are equally far across but 80, 10 and 60 off in height, so icon 2 wins.
  const std::vector<std::pair<int, int>> places = {{24, 16}, {24, 86}, {24, 156}, {124, 96}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    // Places count from 0 and table entries from 1, hence the shift by one.
    state.IconTable.IconX[i + 1] = static_cast<std::int16_t>(places[i].first);
    state.IconTable.IconY[i + 1] = static_cast<std::int16_t>(places[i].second);
  }
  state.IconCount = static_cast<float>(places.size());
  const struct Case {
    const char* what;
    Focus from;
    Direction direction;
    Focus to;
  } cases[] = {
      {"nothing yet: the first icon", {}, Direction::Left, Icon(1)},
      {"down the column", Icon(1), Direction::Down, Icon(2)},
      {"up the column", Icon(3), Direction::Up, Icon(2)},
      {"right, a little lower", Icon(2), Direction::Right, Icon(4)},
      {"left from the side", Icon(4), Direction::Left, Icon(2)},
      {"nothing above the first", Icon(1), Direction::Up, Icon(1)},
      {"below the last: the taskbar", Icon(3), Direction::Down, Button(0)},
      {"along the taskbar", Button(0), Direction::Right, Button(1)},
      {"no further than its end", Button(3), Direction::Right, Button(3)},
      {"up from Run: the lowest icon over it", Button(0), Direction::Up, Icon(3)},
      {"nothing below the taskbar", Button(2), Direction::Down, Button(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Focus to = ArrowFocus(state, c.from, c.direction);
    EXPECT_EQ(to.kind, c.to.kind);
    EXPECT_EQ(to.index, c.to.index);
  }
}

}  // namespace
}  // namespace bevel::shell
