// The desktop build in-process: its steps and their order as the pixels show them, the clock
// after a rebuild, and rebuilds that follow one another without the stack growing.
#include "shell/start_desktop.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/pixel_font.hpp"
#include "platform/mouse.hpp"
#include "shell/shell_main.hpp"
#include "support/clock_box.hpp"
#include "support/test_desktop.hpp"
#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

namespace scheme = testing::scheme;

// The test desktop in the rig's folder; the shell runs until its input is used up.
class StartDesktopTest : public ::testing::Test {
 protected:
  StartDesktopTest() {
    testing::WriteTestDesktop(rig.folder.path(), testing::TestDesktopSettings());
    rig.host.idle_limit = 30;
  }

  // The shell from its entry point until the machine is switched off for want of input.
  void RunShell() {
    try {
      ShellMain(shell);
    } catch (const machine::PowerOff& off) {
      EXPECT_EQ(off.status, 99);
    }
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

using testing::ExpectedClockBox;

std::vector<std::uint8_t> ClockBox(const testing::TestRig& rig) {
  std::vector<std::uint8_t> box;
  for (int y = 459; y <= 474; ++y)
    for (int x = 552; x <= 633; ++x) box.push_back(rig.Pixel(x, y));
  return box;
}

TEST_F(StartDesktopTest, FrameCornersTakeTheLastLineDrawnThroughThem) {
  RunShell();
  using namespace scheme;
  struct Case {
    int x, y, colour;
    const char* why;
  } cases[] = {
      {0, 455, kForeground, "taskbar face: the BORDER2 edges lie off the screen"},
      {639, 455, kForeground, "top of the right edge, above its line"},
      {0, 479, kForeground, "bottom-left, left of the bottom line"},
      {1, 456, kBorderLight1, "the light top-left corner"},
      {638, 456, kBorderLight1, "the light top line's end"},
      {1, 478, kBorderLight1, "the light left line's end"},
      {639, 456, kBorderLight2, "the right edge"},
      {639, 479, kBorderLight2, "bottom-right"},
      {1, 479, kBorderLight2, "the bottom line covers the light left line's column"},
      {320, 479, kBorderLight2, "the bottom row"},
      {540, 457, kBorder2, "clock box top-left"},
      {637, 457, kBorderLight1, "clock box top-right: its right line is drawn after the top"},
      {540, 477, kBorderLight1, "clock box bottom-left: its bottom line after the left"},
      {637, 477, kBorderLight1, "clock box bottom-right"},
      {541, 458, kBorderLight2, "the inner dark corner"},
      {635, 458, kBorderLight2, "the inner top line's end"},
      {636, 458, kBorder1, "the inner right line above the inner top line's end"},
      {541, 476, kBorder1, "the inner bottom line below the inner left line's end"},
      {636, 476, kBorder1, "inner bottom-right"},
      {541, 475, kBorderLight2, "the inner left line's end"},
      {600, 470, kForeground, "clock box face"},
      {638, 478, kForeground, "taskbar face beside the clock box"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rig.Pixel(c.x, c.y), c.colour) << "(" << c.x << ", " << c.y << ") " << c.why;
  // The icons come after all buttons, at their own corners.
  for (const auto& [x, y] : {std::pair{8, 464}, {62, 464}, {152, 464}, {275, 464}}) {
    EXPECT_EQ(rig.Pixel(x, y), kIcon) << x;
    EXPECT_EQ(rig.Pixel(x + 8, y + 8), kIcon) << x;
    EXPECT_NE(rig.Pixel(x + 9, y + 9), kIcon) << x;
  }
  EXPECT_EQ(ClockBox(rig), ExpectedClockBox("9:05 AM", 562));
}

TEST_F(StartDesktopTest, WithEveryFrameColourZeroOnlyIconsAndBackgroundShow) {
  rig.WriteFile("OS.INI", "; no values at all\n");
  RunShell();
  const auto in_icon = [](int x, int y) {
    for (int left : {8, 62, 152, 275})
      if (x >= left && x < left + 9 && y >= 464 && y < 473) return true;
    return false;
  };
  for (int y = 455; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int expected = in_icon(x, y) ? scheme::kIcon : 0;
      ASSERT_EQ(rig.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(rig.Pixel(300, 200), scheme::kBackground);
}

// BACKGROUND names the full desktop's tile; the classic desktop always tiles bg8.
TEST_F(StartDesktopTest, TheFullDesktopTilesTheBackgroundNamedAndTheClassicOneBg8) {
  rig.WriteFile("sunset.ico", testing::SolidPicture(20, 20, 12));
  const struct Case {
    const char* lines;
    int background;
  } cases[] = {
      {"MODE=FULL\nBACKGROUND=sunset\n", 12},
      {"BACKGROUND=sunset\n", scheme::kBackground},
      {"MODE=FULL\n", scheme::kBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    rig.WriteFile("OS.INI", testing::TestDesktopSettings() + c.lines);
    rig.host.idle_waits = 0;
    RunShell();
    EXPECT_EQ(rig.Pixel(300, 200), c.background);
    EXPECT_EQ(rig.Pixel(0, 0), c.background);
  }
}

TEST_F(StartDesktopTest, ClockModeOneBeforeARebuildShowsTheDateAtOnce) {
  // As a loop that had switched to the date leaves the state.
  shell.state.ClockMode = 1;
  shell.state.LastClockText = "12-22-2026";
  RunShell();
  EXPECT_EQ(ClockBox(rig), ExpectedClockBox("12-22-2026", 555));
  EXPECT_EQ(shell.state.ClockMode, 1);
}

// Each rebuild is asked for by a second click on a lit icon. The click that asks for it is taken
// by the same poll of the loop every time, so the address of a local there stays put unless
// rebuilds nest.
TEST_F(StartDesktopTest, RebuildsDoNotNest) {
  rig.WriteFile("app.ico", testing::SolidPicture(33, 33, 10));
  rig.WriteFile("Desk.ini", "app\n100\n100\nprog\nAPP\n");
  constexpr int kRebuilds = 40;
  std::vector<std::uintptr_t> depth;
  std::vector<int> face;  // the taskbar face as each run of the loop first sees it
  for (int i = 0; i < kRebuilds; ++i) {
    rig.Then([&](machine::Machine& m) {
      face.push_back(rig.Pixel(300, 460));
      m.PointerMoved(110, 110);
      m.ButtonChanged(console::MouseButton::Left, true);
      m.ButtonChanged(console::MouseButton::Left, false);
    });
    // The highlight holds the loop until the next second.
    rig.Then([&](machine::Machine&) { rig.host.now_us += 1'000'000; });
    rig.Then([&, i](machine::Machine& m) {
      volatile int marker = 0;
      depth.push_back(reinterpret_cast<std::uintptr_t>(&marker));
      // Read again at the rebuild this click asks for.
      rig.WriteFile("OS.INI", testing::TestDesktopSettings(i % 2 == 0 ? 9 : scheme::kForeground));
      m.ButtonChanged(console::MouseButton::Left, true);
      m.ButtonChanged(console::MouseButton::Left, false);
    });
  }
  RunShell();
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(kRebuilds));
  for (int i = 1; i < kRebuilds; ++i) EXPECT_EQ(depth[i], depth[0]) << "rebuild " << i;
  ASSERT_EQ(face.size(), static_cast<std::size_t>(kRebuilds));
  EXPECT_EQ(face[0], scheme::kForeground);
  for (int i = 1; i < kRebuilds; ++i)
    EXPECT_EQ(face[i], i % 2 == 1 ? 9 : scheme::kForeground) << "rebuild " << i;
  EXPECT_EQ(rig.Pixel(300, 460), scheme::kForeground);  // the last file written
}

}  // namespace
}  // namespace bevel::shell
