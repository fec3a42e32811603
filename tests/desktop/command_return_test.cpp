#include "desktop/command_return.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/command_screen.hpp"
#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

using machine::Machine;

class CommandReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    // A desktop of sorts: a box, a colour of its own and a text cell written.
    rig.platform.FilledBox(100, 100, 300, 200, 4);
    // Port 0x3C8 selects the palette entry and three writes to 0x3C9 give its red, green and blue,
    // so the box's colour 4 becomes 10, 20, 30.
    rig.platform.WritePort(0x3C8, 4);
    for (const std::uint8_t v : {10, 20, 30}) rig.platform.WritePort(0x3C9, v);
    rig.platform.SetTextPosition(3, 5);
    rig.platform.WriteText("desk", false);
    rig.platform.SetColour(9);
  }

  void AfterTheCommand(testing::TestHost::Input then) { rig.AfterTheCommand(std::move(then)); }

  std::string Row(int row) const {
    std::string text;
    for (int c = 0; c < console::kGraphicsTextColumns; ++c)
      text += static_cast<char>(rig.machine.graphics().CellCharacter(row, c));
    return text.substr(0, text.find_last_not_of(" \0", std::string::npos, 2) + 1);
  }

  testing::ScopedEnv comspec{"COMSPEC", "/bin/sh"};
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

// The command runs on the text screen of its own, from its top left; the prompt stands on a line
// of its own under what it printed.
TEST_F(CommandReturnTest, PrintedOutputWaitsForAKeyThenTheScreenComesBackWhole) {
  const auto before = rig.machine.graphics();
  const auto colours = rig.machine.dac().entries();
  std::vector<std::string> shown;
  AfterTheCommand([&](Machine& m) {
    EXPECT_EQ(m.displayed_screen(), machine::DisplayedScreen::Text);
    shown = testing::ShownRows(machine::DisplayView(m));
    m.KeyTyped({' ', 0});
    m.KeyTyped({'x', 0});  // one more, typed before the desktop was back
  });
  RunCommandAndReturn(shell, "echo printed; printf '\\033[44m  '");
  ASSERT_GE(shown.size(), 3U);
  EXPECT_EQ(shown[0], "printed");
  EXPECT_EQ(shown[2], kReturnPrompt);
  EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
  EXPECT_EQ(rig.machine.dac().entries(), colours);
  EXPECT_EQ(Row(2), "    desk");
  EXPECT_EQ(rig.platform.current_colour(), 9);
  EXPECT_EQ(rig.platform.PeekKey(), std::nullopt) << "a key was left for the desktop";
  EXPECT_EQ(shell.state.LastClockText, "");
}

TEST_F(CommandReturnTest, ACommandThatPrintedNothingReturnsAtOnceAndAClickAlsoReturns) {
  const auto before = rig.machine.graphics();
  RunCommandAndReturn(shell, "true");
  EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
  EXPECT_EQ(rig.host.inputs.size(), 0U);

  AfterTheCommand([](Machine& m) {
    m.PointerMoved(10, 10);
    m.ButtonChanged(console::MouseButton::Left, true);
  });
  AfterTheCommand([](Machine& m) { m.ButtonChanged(console::MouseButton::Left, false); });
  RunCommandAndReturn(shell, "echo once more");
  EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
  EXPECT_EQ(shell.state.MouseButtons, 0) << "the click's release is taken too";
}

// The message has an OK button: a click on it, or Enter, closes it; a key or a click elsewhere
// does not, so the message is not missed.
TEST_F(CommandReturnTest, ALineTooLongToRunIsSaidAndTheDesktopGoesOn) {
  const auto before = rig.machine.graphics();
  for (const bool by_click : {true, false}) {
    SCOPED_TRACE(by_click ? "a click on OK" : "Enter");
    rig.Key(' ');
    rig.Click(20, 20);
    if (by_click)
      rig.Click(320, 255);
    else
      rig.Key(13);
    RunCommandAndReturn(shell, std::string(125, 'x'));
    EXPECT_TRUE(rig.host.inputs.empty()) << "the window closed before its OK";
    EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
    rig.host.inputs.clear();
  }
}

}  // namespace
}  // namespace bevel::desktop
