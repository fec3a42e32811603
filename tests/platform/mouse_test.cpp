/*
 * Checks the emulated mouse at two levels: MouseInterrupt, which runs the byte routine with four
 * register variables, and Mouse, which turns command words into such calls. The rig places the
 * routine first, because MouseInterrupt does nothing with one that is still all zero. Tests feed
 * pointer and button events to the machine, issue a command, then compare the variables passed in,
 * the stored MouseState and the driver's own pointer. Byte 26 of the routine serves as a trace: it
 * is 0x21 when placed and 0x33 after a call.
 */
#include "platform/mouse.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/placed_routine.hpp"
#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using console::MouseButton;

using testing::kPlacedRoutine;

struct MouseRig : testing::TestRig {
  MouseRig() { PlaceInterruptRoutine(routine); }

  // The arguments are int and passed by value: a number such as 40000 reaches Mouse without being
  // narrowed, and whatever Mouse writes back is lost on return. Tests of the write-back therefore
  // call Mouse directly with their own 16-bit variables.
  void Command(std::string_view command, int a = 0, int b = 0, int c = 0, int d = 0) {
    Mouse(platform, routine, state, command, a, b, c, d);
  }
  // Issues a new "get" on every call, so calling it twice can give two different answers and also
  // replaces MouseX and MouseY.
  std::int16_t GetButtons() {
    Command("get");
    return state.MouseButtons;
  }

  InterruptRoutineBytes routine{};
  MouseState state;
};

TEST(InterruptRoutine, PlacedBytesMatchTheRoutine) {
  InterruptRoutineBytes routine{};
  PlaceInterruptRoutine(routine);
  EXPECT_EQ(routine, kPlacedRoutine);
  EXPECT_EQ(routine[26], 0x21);
}

TEST(InterruptRoutine, DoesNothingBeforeItIsPlaced) {
  testing::TestRig rig;
  InterruptRoutineBytes routine{};
  // AX 1 asks the driver to show the pointer, which gives the test a visible effect to look for.
  // The four different values would reveal a register written back to the wrong variable.
  std::int16_t ax = 1, bx = 2, cx = 3, dx = 4;
  MouseInterrupt(rig.platform, routine, ax, bx, cx, dx);
  EXPECT_EQ(routine, InterruptRoutineBytes{});  // byte 26 untouched too
  EXPECT_EQ(ax, 1);
  EXPECT_EQ(bx, 2);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(dx, 4);
  EXPECT_FALSE(rig.machine.mouse().pointer_visible());  // the "show" never reached the driver
}

// Reset (function 0) answers in AX and BX and leaves CX and DX; "get" answers in BX, CX and DX.
// Together they show each register lands in its own variable.
TEST(InterruptRoutine, EachRegisterComesBackIntoItsOwnVariable) {
  MouseRig rig;
  std::int16_t ax = 0, bx = 5, cx = 100, dx = 200;
  MouseInterrupt(rig.platform, rig.routine, ax, bx, cx, dx);
  EXPECT_EQ(rig.routine[26], 0x33);
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(bx, 3);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(dx, 200);

  rig.machine.PointerMoved(17, 400);
  rig.machine.ButtonChanged(MouseButton::Middle, true);
  // AX 3 is the driver's "get". The -7 values can be neither a button mask nor a position on the
  // screen, so one left behind would show a register that was not copied back.
  ax = 3, bx = -7, cx = -7, dx = -7;
  MouseInterrupt(rig.platform, rig.routine, ax, bx, cx, dx);
  EXPECT_EQ(ax, 3);
  // The mask has 1 for left, 2 for right and 4 for middle, so the middle button alone gives 4.
  EXPECT_EQ(bx, 4);
  EXPECT_EQ(cx, 17);
  EXPECT_EQ(dx, 400);
}

// A damaged routine must end with the standard failure, never run on or corrupt the caller.
TEST(InterruptRoutine, DamagedRoutineFails) {
  struct Damage {
    std::size_t byte;
    std::uint8_t value;
    const char* what;
  };
  // The last two cases bracket the right count. Four 2-byte addresses make 8 bytes to remove on
  // return: 6 leaves one address behind, and 10 takes a word that belongs to the caller.
  const Damage cases[] = {
      {3, 0x90, "an instruction the processor does not know"},
      {49, 0x55, "push bp for pop bp: returns to the wrong place"},
      {51, 0x06, "retf 6: one address left on the stack"},
      {51, 0x0A, "retf 10: the caller's own word removed"},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    MouseRig rig;
    rig.routine[damage.byte] = damage.value;
    std::int16_t ax = 1, bx = 0, cx = 0, dx = 0;
    try {
      MouseInterrupt(rig.platform, rig.routine, ax, bx, cx, dx);
      // Does not leave the loop, so the remaining kinds of damage are still tried.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.words(), message::kIllegalFunctionCall);
    }
  }
}

TEST(Mouse, GetStoresButtonsAndPosition) {
  MouseRig rig;
  rig.machine.PointerMoved(250, 130);
  rig.machine.ButtonChanged(MouseButton::Left, true);
  rig.machine.ButtonChanged(MouseButton::Right, true);
  // Held buttons are a state and not used up by reading: after two "get" commands the third still
  // answers 1 + 2 = 3.
  rig.Command("get");
  rig.Command("get");
  EXPECT_EQ(rig.GetButtons(), 3);
  EXPECT_EQ(rig.state.MouseX, 250);
  EXPECT_EQ(rig.state.MouseY, 130);
}

// The two changes must not cancel out. One "get" reports the press as 1, and the release waits for
// the next one, which reports 0.
TEST(Mouse, PressAndReleaseTogetherAreBothSeen) {
  MouseRig rig;
  rig.Click(40, 60);  // taken by the first "get"'s wait
  EXPECT_EQ(rig.GetButtons(), 1);
  EXPECT_EQ(rig.state.MouseX, 40);
  EXPECT_EQ(rig.GetButtons(), 0);
}

TEST(Mouse, OtherWordsDoNothing) {
  // Near misses of the real words: other case, a blank before or after, a letter too many or too
  // few. Matching has to be exact.
  for (const char* word :
       {"Show", "GET", "Get", "get ", " get", "hides", "", "Position", "AREA", "Coord", "sho"}) {
    SCOPED_TRACE(std::string("word \"") + word + "\"");
    MouseRig rig;
    rig.platform.SelectGraphicsScreen();
    // MouseX, MouseY and MouseButtons get values that differ from the live mouse, so a stray "get"
    // would show up as 300, 300 and 1.
    rig.state = {11, 22, 5};
    rig.machine.PointerMoved(300, 300);
    rig.machine.ButtonChanged(MouseButton::Left, true);
    std::int16_t a = 1, b = 2, c = 3, d = 4;
    Mouse(rig.platform, rig.routine, rig.state, word, a, b, c, d);
    EXPECT_EQ(rig.state.MouseX, 11);
    EXPECT_EQ(rig.state.MouseY, 22);
    EXPECT_EQ(rig.state.MouseButtons, 5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    EXPECT_FALSE(rig.machine.mouse().pointer_visible());
    EXPECT_TRUE(rig.machine.mouse().HasPendingEvents());  // no driver call took them
    EXPECT_EQ(rig.routine[26], 0x21);
    // "coord" would have moved the text position, so row 1 and column 1 show that it did not run.
    EXPECT_EQ(rig.platform.text_row(), 1);
    EXPECT_EQ(rig.platform.text_column(), 1);
  }
}

// The driver counts hides. After show, hide, hide, show one hide is still unmatched, so the
// pointer stays hidden until one more show.
TEST(Mouse, HidesNeedAsManyShows) {
  MouseRig rig;
  rig.Command("show");
  EXPECT_TRUE(rig.machine.mouse().pointer_visible());
  rig.Command("hide");
  rig.Command("hide");
  rig.Command("show");
  EXPECT_FALSE(rig.machine.mouse().pointer_visible());
  rig.Command("show");
  EXPECT_TRUE(rig.machine.mouse().pointer_visible());
}

TEST(Mouse, PositionMovesThePointerAndWritesBack) {
  MouseRig rig;
  std::int16_t a = 319, b = 239, c = 9, d = 9;
  Mouse(rig.platform, rig.routine, rig.state, "position", a, b, c, d);
  EXPECT_EQ(rig.machine.mouse().x(), 319);
  EXPECT_EQ(rig.machine.mouse().y(), 239);
  EXPECT_EQ(a, 319);  // the driver's CX and DX
  EXPECT_EQ(b, 239);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(d, 9);
  rig.Command("get");
  EXPECT_EQ(rig.state.MouseX, 319);
  EXPECT_EQ(rig.state.MouseY, 239);
}

TEST(Mouse, AreaConfinesLaterMoves) {
  MouseRig rig;
  // The first pair limits x and the second limits y, so the pointer is held to x 100 to 200 and y
  // 50 to 60.
  std::int16_t a = 200, b = 100, c = 50, d = 60;  // x given backwards: the driver orders them
  Mouse(rig.platform, rig.routine, rig.state, "area", a, b, c, d);
  // The driver's ordering of the limits is not written back: the larger x stays in the first
  // variable.
  EXPECT_EQ(a, 200);
  EXPECT_EQ(d, 60);
  rig.Command("get");
  EXPECT_EQ(rig.state.MouseX, 200);  // the centre, pulled inside at once
  EXPECT_EQ(rig.state.MouseY, 60);

  rig.machine.PointerMoved(10, 470);
  rig.Command("get");
  EXPECT_EQ(rig.state.MouseX, 100);
  EXPECT_EQ(rig.state.MouseY, 60);
  // The "position" command obeys the same limits as real movement: 639 becomes 200 and 0 becomes
  // 50.
  rig.Command("position", 639, 0);
  rig.Command("get");
  EXPECT_EQ(rig.state.MouseX, 200);
  EXPECT_EQ(rig.state.MouseY, 50);
}

TEST(Mouse, CoordWritesThePositionAsText) {
  MouseRig rig;
  rig.platform.SelectGraphicsScreen();
  rig.state.MouseX = 12;
  rig.state.MouseY = 7;
  rig.platform.SetTextPosition(5, 1);
  rig.platform.WriteText(std::string(30, '#'), false);  // shows where writing stopped
  // The arguments are row, column, the colour to write in, and the colour left current afterwards.
  rig.Command("coord", 5, 10, 14, 3);

  std::string written;
  for (int column = 0; column < 30; ++column)
    written += static_cast<char>(rig.machine.graphics().CellCharacter(4, column));
  // Nine marks survive in front of column 10. The text takes 8 characters and 5 blanks follow it,
  // 13 cells in all, so the marks from column 23 on survive too.
  EXPECT_EQ(written, "#########X 12 Y 7     ########");
  EXPECT_EQ(rig.platform.text_row(), 6);
  EXPECT_EQ(rig.platform.text_column(), 1);
  EXPECT_EQ(rig.platform.current_colour(), 3);

  bool drawn_in_c = false;  // the "X" cell: 8 x 16 pixels at row 4, column 9
  // Row 4 starts at y = 4 * 16 = 64 and column 9 at x = 9 * 8 = 72. One pixel of colour 14 is
  // enough, as the rest of the cell is background.
  for (int y = 64; y < 80; ++y)
    for (int x = 72; x < 80; ++x) drawn_in_c |= rig.Pixel(x, y) == 14;
  EXPECT_TRUE(drawn_in_c);
}

TEST(Mouse, ArgumentsOutsideSixteenBitsOverflow) {
  MouseRig rig;
  try {
    rig.Command("position", 40000, 0);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.words(), message::kOverflow);
  }
  // 320 is where the pointer starts, so the range check comes before any move.
  EXPECT_EQ(rig.machine.mouse().x(), 320);  // the driver was not called
}

}  // namespace
}  // namespace bevel::platform
