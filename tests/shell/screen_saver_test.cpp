#include "shell/screen_saver.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

using console::Rgb6;
using machine::Machine;

TEST(IdleText, DigitsOnly) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{0, "0"}, {5, "5"}, {60, "60"}, {100, "100"}, {40000, "40000"}};
  for (const Case& c : cases) EXPECT_EQ(IdleText(c.seconds), c.text) << c.seconds;
}

class IdleSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    shell.state.ShellSettings.ScreenSaverCommand = "true";
  }
  void SetEntry(int entry, Rgb6 colour) {
    rig.platform.WritePort(0x3C8, static_cast<std::uint8_t>(entry));
    for (std::uint8_t v : {colour.red, colour.green, colour.blue}) rig.platform.WritePort(0x3C9, v);
  }
  // The idle steps of one pass of the loop, in their order.
  PassFlow Pass(LoopState& loop) {
    if (ScreenSaverTest(shell, loop) == PassFlow::Restart) return PassFlow::Restart;
    MovementTest(shell, loop);
    SecondCount(shell, loop);
    return PassFlow::Continue;
  }

  testing::ScopedEnv comspec{"COMSPEC", "/bin/sh"};
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

// Timelines of passes, one character a pass: '.' a pass in the same second, 's' a pass in the
// next second, 'm' a pass in the next second after the pointer moved one pixel, 'b' the same
// after it moved and came back, 'c' after a click where it stood, 'g' after a gap of ten seconds
// without passes (a dialog held the loop). The saver is due at the pass marked by `fires_at`.
TEST_F(IdleSteps, IdleSecondsCountPassesThatSeeANewSecond) {
  struct Case {
    const char* timeout;
    const char* passes;
    int fires_at;  // -1: never
  } cases[] = {
      {"3", "s.s.s.s", 5},    {"3", "sssss", 3},       {"0", "s", 0},
      {"3", "sm.sss", 5},     {"3", "smsss", 4},       {"3", "ssmsss", 5},
      {"3", "scsss", 3},      {"2", "gg.s", 2},        {"03", "ssssssss", -1},
      {"+3", "ssssssss", -1}, {"3.0", "ssssssss", -1}, {"3 0", "ssssssss", -1},
      {"", "ssssssss", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("timeout '") + c.timeout + "', passes " + c.passes);
    shell.state.ShellSettings.ScreenSaverTimeout = c.timeout;
    shell.state.MouseX = 319;
    shell.state.MouseY = 239;
    rig.host.now_us += 500000;  // mid-second, so a frame's slip never crosses one
    LoopState loop;
    SetIdleMarks(shell, loop);
    int fired = -1;
    const std::string passes = c.passes;
    for (std::size_t i = 0; i < passes.size() && fired < 0; ++i) {
      const char step = passes[i];
      if (step != '.') rig.host.now_us += step == 'g' ? 10'000'000 : 1'000'000;
      if (step == 'm') shell.state.MouseX = static_cast<std::int16_t>(shell.state.MouseX + 1);
      if (step == 'c') shell.state.MouseButtons = 1;
      if (Pass(loop) == PassFlow::Restart) fired = static_cast<int>(i);
      shell.state.MouseButtons = 0;
    }
    EXPECT_EQ(fired, c.fires_at);
  }
}

TEST_F(IdleSteps, TheCommandRunsOnABlackTableAndEveryEntryComesBackExactly) {
  SetEntry(3, {1, 2, 3});
  SetEntry(16, {5, 6, 7});
  SetEntry(255, {63, 0, 42});
  const std::array<Rgb6, 256> before = rig.machine.dac().entries();
  rig.platform.FilledBox(10, 10, 20, 20, 4);
  Mouse(shell, "show");
  ASSERT_TRUE(rig.machine.mouse().pointer_visible());
  // The command waits for a line, so it is certainly running when the probe looks.
  shell.state.ShellSettings.ScreenSaverCommand = "read line";
  bool all_black = false, probed = false;
  rig.Then([&](Machine& m) {
    probed = true;
    all_black = true;
    for (const Rgb6& entry : m.dac().entries()) all_black &= entry == Rgb6{};
    m.KeyTyped({13, 0});
  });
  const std::uint64_t start = rig.machine.FrameCount();
  RunScreenSaver(shell);

  ASSERT_TRUE(probed);
  EXPECT_TRUE(all_black);
  EXPECT_GE(rig.machine.FrameCount() - start, 204u);  // two fades of 102 frames
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(rig.machine.dac().Entry(i), before[static_cast<std::size_t>(i)]) << "entry " << i;
  // The graphics screen is not selected again (that would clear it), nor the pointer touched.
  EXPECT_EQ(rig.Pixel(15, 15), 4);
  EXPECT_TRUE(rig.machine.mouse().pointer_visible());
}

TEST_F(IdleSteps, ACommandLineOverTheLimitFailsWhenTheSaverIsDue) {
  shell.state.ShellSettings.ScreenSaverTimeout = "0";
  for (const std::size_t length : {124u, 125u}) {
    SCOPED_TRACE(length);
    shell.state.ShellSettings.ScreenSaverCommand = "true" + std::string(length - 4, ' ');
    LoopState loop;
    SetIdleMarks(shell, loop);
    try {
      EXPECT_EQ(ScreenSaverTest(shell, loop), PassFlow::Restart);
      EXPECT_EQ(length, 124u) << "ran a command line over 124 characters";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(length, 125u);
      EXPECT_EQ(failure.words(), "Illegal function call");
    }
  }
}

}  // namespace
}  // namespace bevel::shell
