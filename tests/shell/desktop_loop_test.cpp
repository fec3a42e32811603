// The desktop loop in-process: its hit areas, and what a held left button shows on each part of
// the taskbar (the pressed picture, the pointer), which a snapshot cannot tell.
#include "shell/desktop_loop.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shell/hit_areas.hpp"
#include "shell/shell_main.hpp"
#include "support/test_desktop.hpp"
#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

TEST(HitAreas, BoundsAreInclusive) {
  struct Case {
    const char* name;
    draw::Rect area;
    int x1, x2, y1, y2;
  } cases[] = {
      {"Run", kRunArea, 5, 50, 459, 475},
      {"Shutdown", kShutdownArea, 272, 357, 459, 475},
      {"clock", kClockArea, 541, 634, 458, 475},
      {"desktop", kDesktopArea, 1, 638, 1, 453},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int mid_x = (c.x1 + c.x2) / 2, mid_y = (c.y1 + c.y2) / 2;
    EXPECT_TRUE(c.area.Contains(c.x1, c.y1));
    EXPECT_TRUE(c.area.Contains(c.x2, c.y2));
    EXPECT_FALSE(c.area.Contains(c.x1 - 1, mid_y));
    EXPECT_FALSE(c.area.Contains(c.x2 + 1, mid_y));
    EXPECT_FALSE(c.area.Contains(mid_x, c.y1 - 1));
    EXPECT_FALSE(c.area.Contains(mid_x, c.y2 + 1));
  }
  // Programs and Control Panel have no area of their own.
  for (const draw::Rect& area : {kRunArea, kShutdownArea, kClockArea, kDesktopArea}) {
    EXPECT_FALSE(area.Contains(100, 465));
    EXPECT_FALSE(area.Contains(200, 465));
  }
}

// The test desktop in a fresh rig, built by the shell's entry point.
struct Desk {
  explicit Desk(const std::string& extra_settings = "") {
    testing::WriteTestDesktop(rig.folder.path(), testing::TestDesktopSettings() + extra_settings);
    rig.host.idle_limit = 30;
  }

  void RunShell() {
    try {
      ShellMain(shell);
    } catch (const machine::PowerOff& off) {
      EXPECT_EQ(off.status, 99);
    }
  }

  using Screen = std::array<std::uint8_t, 640 * 480>;
  Screen Pixels() const { return rig.machine.graphics().pixels(); }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

// Pressed on a part of the taskbar, held, then released away from it: only Run and Shutdown show
// a pressed picture and hide the pointer meanwhile; afterwards the screen is as it was.
TEST(DesktopLoop, HeldLeftButtonOnEachPartOfTheTaskbar) {
  struct Case {
    const char* name;
    int x, y;
    bool pressed_picture;
  } cases[] = {
      {"Run", 20, 465, true},
      {"Shutdown", 300, 465, true},
      {"clock", 580, 465, false},
      {"Programs", 100, 465, false},
      {"Control Panel", 200, 465, false},
      {"gap after Run", 54, 465, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    Desk::Screen before{}, held{};
    bool shown_held = true, shown_after = false;
    // Past the first pass, which starts with the pointer hidden twice (by the clock's first draw).
    desk.rig.Then([](machine::Machine&) {});
    desk.rig.Then([&](machine::Machine& m) {
      before = desk.Pixels();
      m.PointerMoved(c.x, c.y);
      m.ButtonChanged(console::MouseButton::Left, true);
    });
    // Taken by the wait for the release, or by the next pass where nothing waits.
    desk.rig.Then([&](machine::Machine& m) {
      held = desk.Pixels();
      shown_held = m.pointer_shown();
    });
    desk.rig.Then([](machine::Machine& m) {
      m.PointerMoved(600, 300);
      m.ButtonChanged(console::MouseButton::Left, false);
    });
    desk.rig.Then([&](machine::Machine& m) { shown_after = m.pointer_shown(); });
    desk.RunShell();
    EXPECT_EQ(held != before, c.pressed_picture);
    EXPECT_EQ(shown_held, !c.pressed_picture);
    EXPECT_TRUE(shown_after);
    EXPECT_TRUE(desk.Pixels() == before);
    EXPECT_EQ(desk.shell.state.ClockMode, 0);
  }
}

TEST(HitAreas, TheFullDesktopsProgramsAndControlPanelAreInsetInTheirButtons) {
  struct Case {
    const char* name;
    draw::Rect area;
    int x1, x2, y1, y2;
  } cases[] = {
      {"Programs", kProgramsArea, 59, 139, 459, 475},
      {"Control Panel", kControlPanelArea, 148, 263, 459, 475},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.area.x1, c.x1);
    EXPECT_EQ(c.area.x2, c.x2);
    EXPECT_EQ(c.area.y1, c.y1);
    EXPECT_EQ(c.area.y2, c.y2);
    for (const draw::Rect& other : {kRunArea, kShutdownArea, kClockArea, kDesktopArea})
      EXPECT_FALSE(c.area.Overlaps(other));
  }
}

// On the full desktop every button shows its pressed picture while held, and a press acts only
// where it began: let go away from its button, or over another one, nothing runs or opens.
TEST(DesktopLoop, FullDesktopButtonsArePressedWhileHeldAndActOnlyWhereThePressBegan) {
  struct Case {
    const char* name;
    int x, release_x;
  } cases[] = {
      {"Run, let go away", 20, 600},
      {"Programs, let go away", 100, 600},
      {"Control Panel, let go away", 200, 600},
      {"Shutdown, let go away", 300, 600},
      {"Run, let go over Shutdown", 20, 300},
      {"Programs, let go over Run", 100, 20},
      {"Control Panel, let go over the clock", 200, 580},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk("MODE=FULL\n");
    Desk::Screen before{}, held{};
    bool shown_held = true, shown_after = false;
    desk.rig.Then([](machine::Machine&) {});
    desk.rig.Then([&](machine::Machine& m) {
      before = desk.Pixels();
      m.PointerMoved(c.x, 465);
      m.ButtonChanged(console::MouseButton::Left, true);
    });
    desk.rig.Then([&](machine::Machine& m) {
      held = desk.Pixels();
      shown_held = m.pointer_shown();
    });
    desk.rig.Then([&](machine::Machine& m) {
      m.PointerMoved(c.release_x, c.release_x == 600 ? 300 : 465);
      m.ButtonChanged(console::MouseButton::Left, false);
    });
    desk.rig.Then([&](machine::Machine& m) { shown_after = m.pointer_shown(); });
    desk.RunShell();
    EXPECT_TRUE(held != before);
    EXPECT_FALSE(shown_held);
    EXPECT_TRUE(shown_after);
    EXPECT_TRUE(desk.Pixels() == before);
    EXPECT_EQ(desk.shell.state.ClockMode, 0);
    EXPECT_EQ(desk.rig.machine.commands_started(), 0U);
  }
}

}  // namespace
}  // namespace bevel::shell
