/*
 * Checks the wrapping of message text and the two windows that show it. The window tests paint a
 * known screen, queue the answer as input, and then open the window, which takes the answer from
 * that queue. Afterwards the pixels must equal those from before, whichever way the window was
 * closed.
 */
#include "desktop/message_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

// Lines break at a blank where they can: at length 9, "one two three" would take 13 characters, so
// "three" starts a new line. A word longer than the length is cut into pieces of that length, and
// its rest shares a line with what follows. Text beyond the allowed number of lines ends in "...".
TEST(MessageWindow, MessagesWrapAtBlanks) {
  struct Case {
    std::string message;
    std::size_t length, most;
    std::vector<std::string> lines;
  } cases[] = {
      {"Delete Notes?", 40, 6, {"Delete Notes?"}},
      {"one two three four", 9, 6, {"one two", "three", "four"}},
      {"  blanks   around  ", 40, 6, {"blanks   around"}},
      {"averyveryverylongword and more", 10, 6, {"averyveryv", "erylongwor", "d and more"}},
      {"one two three four five", 9, 2, {"one two", "three..."}},
      {"", 40, 6, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapMessage(c.message, c.length, c.most), c.lines) << c.message;
}

class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 454, 3);
    // This second colour lies where the buttons are clicked, so putting back one flat colour would
    // fail the pixel comparison.
    rig.platform.FilledBox(200, 200, 400, 260, 5);
    shell.state.ShellSettings.ForegroundColour = 7;
    shell.state.ShellSettings.TextColour = 15;
  }
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST_F(MessageWindowTest, AnswersByKeyOrClickAndPutsTheScreenBack) {
  const auto before = rig.machine.graphics();
  struct Case {
    const char* what;
    std::function<void(testing::TestRig&)> answer;
    bool ok;
  } cases[] = {
      {"Enter", [](testing::TestRig& r) { r.Key(13); }, true},
      {"Escape", [](testing::TestRig& r) { r.Key(27); }, false},
      // The buttons stand side by side under the text, centred: OK left of the middle.
      {"a click on OK", [](testing::TestRig& r) { r.Click(270, 250); }, true},
      {"a click on Cancel", [](testing::TestRig& r) { r.Click(360, 250); }, false},
      {"a click beside them, then Escape",
       [](testing::TestRig& r) {
         r.Click(20, 20);
         r.Key(27);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.answer(rig);
    EXPECT_EQ(AskOkCancel(shell, "Delete", "Delete Notes?"), c.ok);
    EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
    // Input left unread by one case would otherwise answer the next window.
    rig.host.inputs.clear();
  }
  rig.Key(27);
  ShowMessage(shell, "Error!", "Desk.ini cannot be written: its folder is read-only");
  EXPECT_EQ(rig.machine.graphics().pixels(), before.pixels());
}

}  // namespace
}  // namespace bevel::desktop
