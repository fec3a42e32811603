/*
 * Drives the mouse driver from both ends: host events go in, and register calls answer them, with
 * the function number in the first register. Get uses function 3, which takes at most one button
 * change per call, so the tests call it repeatedly to walk the queue in order. Each test builds
 * its own driver, so no range, count or queue carries over.
 */
#include "console/mouse_driver.hpp"

#include <gtest/gtest.h>

namespace bevel::console {
namespace {

Registers Get(MouseDriver& d) {
  Registers r{3, 0, 0, 0};
  d.Interrupt(r);
  return r;
}

TEST(MouseDriver, NoPressOrReleaseIsLostBetweenTwoGets) {
  MouseDriver d;
  d.HostMove(100, 50);
  d.HostButton(MouseButton::Left, true);
  d.HostButton(MouseButton::Left, false);
  d.HostButton(MouseButton::Right, true);
  d.HostMove(200, 60);
  d.HostButton(MouseButton::Right, false);
  Registers r = Get(d);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(Get(d).bx, 0);
  EXPECT_EQ(Get(d).bx, 2);
  r = Get(d);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 200);
  EXPECT_FALSE(d.HasPendingEvents());
}

TEST(MouseDriver, BothButtonsGiveThree) {
  MouseDriver d;
  d.HostButton(MouseButton::Left, true);
  d.HostButton(MouseButton::Right, true);
  Get(d);
  EXPECT_EQ(Get(d).bx, 3);
}

TEST(MouseDriver, ShowHideCounts) {
  MouseDriver d;
  EXPECT_FALSE(d.pointer_visible());
  Registers show{1, 0, 0, 0}, hide{2, 0, 0, 0};
  d.Interrupt(show);
  EXPECT_TRUE(d.pointer_visible());
  d.Interrupt(show);  // never above the shown state
  d.Interrupt(hide);
  EXPECT_FALSE(d.pointer_visible());
  d.Interrupt(hide);
  // Two hides need two shows: the surplus show above left no credit, so this one only undoes the
  // second hide.
  d.Interrupt(show);
  EXPECT_FALSE(d.pointer_visible());
  d.Interrupt(show);
  EXPECT_TRUE(d.pointer_visible());
}

TEST(MouseDriver, RangeHoldsPositions) {
  MouseDriver d;
  Registers x_range{7, 0, 100, 50}, y_range{8, 0, 10, 20};  // given backwards: swapped
  d.Interrupt(x_range);
  d.Interrupt(y_range);
  d.HostMove(0, 479);
  Registers r = Get(d);
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.dx, 20);
  Registers position{4, 0, 319, 239};
  d.Interrupt(position);
  r = Get(d);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 20);
}

}  // namespace
}  // namespace bevel::console
