#include "shell/shutdown.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

using console::Rgb6;
using machine::Machine;

// Runs the interpreter as /bin/sh for the test and puts COMSPEC back afterwards.
class ShutdownTest : public ::testing::Test {
 protected:
  // Puts the machine where a running desktop has it, with the interrupt routine in place and the
  // graphics screen selected, before a test draws or shows the pointer.
  void SetUp() override {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
  }
  // Port 0x3C8 takes the number of the palette entry, and three writes to 0x3C9 then give red,
  // green and blue in that order, each from 0 to 63.
  void SetEntry(int entry, Rgb6 colour) {
    rig.platform.WritePort(0x3C8, static_cast<std::uint8_t>(entry));
    for (std::uint8_t v : {colour.red, colour.green, colour.blue}) rig.platform.WritePort(0x3C9, v);
  }
  std::uint64_t Frame() { return rig.machine.FrameCount(); }

  testing::ScopedEnv comspec{"COMSPEC", "/bin/sh"};
  testing::TestRig rig;
  // Comes last because it uses rig.platform, which must exist before it and outlive it.
  context::Shell shell{rig.platform};
};

TEST_F(ShutdownTest, FadesOutGivesThePromptOnTheTextScreenAndComesBackClearedInStandardColours) {
  SetEntry(3, {1, 2, 3});
  SetEntry(16, {5, 6, 7});
  SetEntry(200, {10, 20, 30});
  rig.platform.FilledBox(10, 10, 20, 20, 4);
  Mouse(shell, "show");
  ASSERT_TRUE(rig.machine.mouse().pointer_visible());
  shell.state.ClockMode = 1;
  const std::uint64_t start = Frame();

  struct AtPrompt {
    bool seen = false;
    console::VideoMode mode = console::VideoMode::Graphics;
    machine::DisplayedScreen shown = machine::DisplayedScreen::Graphics;
    bool standard_colours = false;
    bool pointer_shown = true;
    std::uint64_t frame = 0;
  } at_prompt;
  rig.Then([&](Machine& m) {
    at_prompt.seen = true;
    at_prompt.mode = m.video_mode();
    at_prompt.shown = m.displayed_screen();
    at_prompt.standard_colours = true;
    for (int i = 0; i < 16; ++i)
      at_prompt.standard_colours &= m.dac().Entry(i) == console::kStandardColours[i];
    at_prompt.pointer_shown = m.mouse().pointer_visible();
    at_prompt.frame = m.FrameCount();
    for (unsigned char c : std::string("exit\r")) m.KeyTyped({c, 0});
  });
  ShutdownSequence(shell);

  ASSERT_TRUE(at_prompt.seen) << "the interactive prompt never waited for the user";
  EXPECT_EQ(at_prompt.mode, console::VideoMode::Text);
  EXPECT_EQ(at_prompt.shown, machine::DisplayedScreen::Text);
  EXPECT_TRUE(at_prompt.standard_colours) << "the prompt would be unreadable";
  EXPECT_FALSE(at_prompt.pointer_shown);
  // The fade to black ran first: 101 written steps and the closing write, one frame each.
  EXPECT_GE(at_prompt.frame - start, 102u);

  // Back on a cleared graphics screen in the standard colours at once: no fade-in follows.
  EXPECT_EQ(rig.machine.video_mode(), console::VideoMode::Graphics);
  EXPECT_EQ(Frame(), at_prompt.frame);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(rig.machine.dac().Entry(i), console::kStandardColours[i]) << "entry " << i;
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) lit += rig.Pixel(x, y) != 0;
  EXPECT_EQ(lit, 0);
  // The pointer waits hidden for the new loop to show it.
  EXPECT_FALSE(rig.machine.mouse().pointer_visible());
  // The saved palette keeps what was saved, though nothing uses it on the way back.
  const context::SharedState& state = shell.state;
  EXPECT_EQ(state.SavedPalette.Red[3], 1);
  EXPECT_EQ(state.SavedPalette.Blue[16], 7);
  EXPECT_EQ(state.SavedPalette.Green[200], 20);
  EXPECT_EQ(state.ClockMode, 1);
}

TEST_F(ShutdownTest, TheFullDesktopLeftWithoutSettingsGoesBackToTheDesktopFolder) {
  const std::filesystem::path desk = rig.folder.path();
  const std::filesystem::path bare = desk / "bare", other = desk / "other";
  struct Case {
    const char* what;
    context::DesktopMode mode;
    std::filesystem::path left_in;  // where the prompt is left
    bool desk_has_settings;
    std::filesystem::path rebuilt_in;
  } cases[] = {
      {"a folder without settings", context::DesktopMode::Full, bare, true, desk},
      {"a folder with settings", context::DesktopMode::Full, other, true, other},
      {"no settings in the desktop folder either", context::DesktopMode::Full, bare, false, bare},
      {"the classic desktop", context::DesktopMode::Classic, bare, true, bare},
  };
  std::filesystem::create_directory(bare);
  rig.WriteFile("other/os.ini", "MODE=FULL\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.desk_has_settings)
      rig.WriteFile("OS.INI", "MODE=FULL\n");
    else
      std::filesystem::remove(desk / "OS.INI");
    // The prompt starts where the current folder is, and is left there (a cd typed there moves
    // it as well, which the scenario runs show).
    rig.platform.SetCurrentFolder(c.left_in);
    rig.host.notices.clear();
    shell.state.ShellSettings.Mode = c.mode;
    rig.Type("exit\r");
    ShutdownToPrompt(shell);
    EXPECT_EQ(rig.platform.CurrentFolder(), c.rebuilt_in);
    const std::vector<std::string> notices =
        c.rebuilt_in == c.left_in
            ? std::vector<std::string>{}
            : std::vector<std::string>{"no OS.INI in " + c.left_in.string() +
                                       ": the desktop is rebuilt from " + desk.string()};
    EXPECT_EQ(rig.host.notices, notices);
  }
}

TEST_F(ShutdownTest, AnInterpreterThatCannotStartEndsTheShellAndSaysWhy) {
  // A path in the rig's own folder where nothing is created, so the start is bound to fail. The
  // fixture's ScopedEnv still restores COMSPEC afterwards.
  const std::string missing = (rig.folder.path() / "no-such-interpreter").string();
  ::setenv("COMSPEC", missing.c_str(), 1);
  try {
    ShutdownToPrompt(shell);
    ADD_FAILURE() << "the shutdown went on without an interpreter";
  } catch (const platform::Failure& failure) {
    // The failure has two parts: words() gives the short error, why() the COMSPEC path and the
    // system's reason.
    EXPECT_EQ(failure.words(), "Illegal function call");
    EXPECT_EQ(failure.why(), "the command interpreter that COMSPEC names (" + missing +
                                 ") cannot be started: No such file or directory; is COMSPEC "
                                 "right?");
  }
}

}  // namespace
}  // namespace bevel::shell
