// The full desktop's Run dialog where a script cannot reach: keys left in the buffer as it
// closes, the OK feedback on a line with nothing to run, and a press on OK still held while the
// command runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "desktop/command_return.hpp"
#include "desktop/run_dialog.hpp"
#include "platform/mouse.hpp"
#include "support/command_screen.hpp"
#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

using machine::Machine;

class FullRunDialogTest : public ::testing::Test {
 protected:
  FullRunDialogTest() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    context::Settings& s = shell.state.ShellSettings;
    s.Mode = context::DesktopMode::Full;
    s.ForegroundColour = 7;
    s.TitleBarColour = 1;
    s.TextColour = 14;
    s.TextHighlightColour = 12;
    rig.WriteFile("run.ico", "1,1,4,4,4,4\r\n");
    rig.platform.FilledBox(0, 0, 639, 479, 3);
    before = rig.machine.graphics().pixels();
    context::Mouse(shell, "show");
  }

  bool ScreenAsBefore() const { return rig.machine.graphics().pixels() == before; }

  void AfterTheCommand(testing::TestHost::Input then) { rig.AfterTheCommand(std::move(then)); }

  testing::ScopedEnv comspec{"COMSPEC", "/bin/sh"};
  testing::TestRig rig;
  context::Shell shell{rig.platform};
  std::array<std::uint8_t, 640 * 480> before{};
};

TEST_F(FullRunDialogTest, KeysLeftAsTheDialogClosesAreDropped) {
  for (const char* keys : {"ab\x1b"
                           "cd",
                           "  \rcd"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(keys)));
    rig.Type(keys);
    RunDialog(shell);
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_EQ(rig.machine.commands_started(), 0U);
    rig.Key('z');
    EXPECT_EQ(rig.platform.ReadKey(), (console::KeyPress{'z'})) << "a key was left for the desktop";
  }
}

// The pressed OK stands for a frame or two, not until the clock's next second.
TEST_F(FullRunDialogTest, EnterOnABlankLineShowsOkPressedBrieflyAndRunsNothing) {
  rig.Type(" \r");
  RunDialog(shell);
  EXPECT_GT(rig.host.now_us, 1000000U / 60) << "the pressed OK was never shown";
  EXPECT_LT(rig.host.now_us, 50000U) << "the pressed OK kept the command waiting";
  EXPECT_EQ(rig.machine.commands_started(), 0U);
  EXPECT_TRUE(ScreenAsBefore()) << "no field left on the desktop";
  EXPECT_TRUE(shell.state.RunHistory.empty());
}

bool ReturnPromptShown(Machine& m) {
  return testing::Shows(machine::DisplayView(m), std::string(kReturnPrompt));
}

// The user lets go of OK late: at once if the dialog waits for that before the command, else
// only once the command's output has waited on the screen for a while (one wait of the shell's
// that ends with no input, as at the next second).
struct LateRelease {
  testing::TestHost* host;
  bool* waited_at_prompt;
  void operator()(Machine& m) const {
    if (m.commands_started() == 0 || *waited_at_prompt) {
      m.ButtonChanged(console::MouseButton::Left, false);
      return;
    }
    if (ReturnPromptShown(m))
      *waited_at_prompt = true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    host->inputs.push_front(*this);
  }
};

TEST_F(FullRunDialogTest, APressOnOkHeldWhileTheCommandRunsDoesNotEndItsOutput) {
  bool prompt_shown = false;
  bool waited_at_prompt = false;
  rig.Type("echo hi");
  rig.Then([](Machine& m) {
    m.PointerMoved(220, 285);
    m.ButtonChanged(console::MouseButton::Left, true);
  });
  rig.Then(LateRelease{&rig.host, &waited_at_prompt});
  AfterTheCommand([&](Machine& m) {
    prompt_shown = ReturnPromptShown(m);
    m.KeyTyped({' ', 0});
  });
  RunDialog(shell);
  EXPECT_TRUE(prompt_shown);
  EXPECT_TRUE(rig.host.inputs.empty()) << "the output went before a key was typed";
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(shell.state.RunHistory, std::vector<std::string>{"echo hi"});
}

}  // namespace
}  // namespace bevel::desktop
