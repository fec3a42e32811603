// The full desktop's Run dialog as a user works it in the real binary: which lines reach the
// command interpreter and how they were typed and edited, the lines run before on Up and Down, and
// the desktop as it was once a command is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

constexpr const char* kFull = "MODE=FULL\n";
constexpr const char* kClickRun = "click 20 465\n";
constexpr const char* kClickOk = "click 220 285\n";
// What a command printed waits for a key; then the desktop is back.
constexpr const char* kReturn = "wait 1\nsnapshot prompt.txt\nkey space\nwait 1\n";

bool TitleBarAt(const PngIndices& png, int x1, int x2, int y) {
  for (int x = x1; x <= x2; ++x)
    if (png.At(x, y) != scheme::kTitleBar) return false;
  return true;
}

// The characters of one text row (from 1) in a .txt snapshot.
std::string TextRow(const std::string& text, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row && start != std::string::npos; ++r) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  return text.substr(start, text.find('\n', start) - start);
}

::testing::AssertionResult SameScreen(const PngIndices& a, const PngIndices& b) {
  if (a.palette.size() != b.palette.size()) return ::testing::AssertionFailure() << "palettes";
  for (std::size_t i = 0; i < a.palette.size(); ++i) {
    const frontend::Rgb8 p = a.palette[i], q = b.palette[i];
    if (p.red != q.red || p.green != q.green || p.blue != q.blue)
      return ::testing::AssertionFailure() << "colour " << i << " changed";
  }
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed from "
                                             << int(a.At(x, y)) << " to " << int(b.At(x, y));
  return ::testing::AssertionSuccess();
}

std::string Repeat(char c, int times) {
  return std::string(static_cast<std::size_t>(times), c);
}

TEST(FullRunDialogScenario, LinesRunAsTypedAndTheDesktopComesBackAsItWas) {
  const std::string long_line = "echo " + Repeat('x', 119);  // 124 characters
  struct Case {
    std::string on_desktop;  // typed before Run is clicked
    std::string in_dialog;
    std::vector<std::string> commands;
  } cases[] = {
      {"", "type hello\nkey enter\n", {"hello"}},
      {"", "type HELLO.COM\nkey enter\n", {"HELLO.COM"}},
      {"", "type C:\\GAMES\\KEEN\n" + std::string(kClickOk), {"C:\\GAMES\\KEEN"}},
      {"", "type " + long_line + "y\nkey enter\n", {long_line}},  // the 125th is refused
      // Editing in the middle of the line.
      {"",
       "type ello wrld\nkey home\ntype h\nkey end\nkey left\nkey left\nkey left\ntype o\n"
       "key enter\n",
       {"hello world"}},
      {"", "type hexllo\nkey home\nkey right\nkey right\nkey del\nkey enter\n", {"hello"}},
      {"", "type helxlo\nkey left\nkey left\nkey backspace\nkey enter\n", {"hello"}},
      // A click in the field puts the cursor on the character clicked (cell 1 here), or at the
      // end when past the text; one elsewhere in the dialog leaves the typing be.
      {"", "type hllo\nclick 155 247\ntype e\nkey enter\n", {"hello"}},
      {"", "type hell\nkey home\nclick 400 247\ntype o\nkey enter\n", {"hello"}},
      {"", "type hel\nclick 300 200\ntype lo\n" + std::string(kClickOk), {"hello"}},
      {"type zz\n", "type hello\nkey enter\n", {"hello"}},  // keys from the desktop are dropped
      // Nothing to run: the dialog closes and nothing is left on the desktop.
      {"", "key enter\n", {}},
      {"", "key space\nkey space\nkey enter\n", {}},
      {"", kClickOk, {}},
      {"", "type hello\nkey esc\n", {}},
      {"", "type hello\nclick 300 285\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_desktop + c.in_dialog);
    Scenario desk(kFull);
    desk.RecordCommands();
    const std::string script = "wait 1\nsnapshot before.png\n" + c.on_desktop + kClickRun +
                               c.in_dialog + (c.commands.empty() ? "wait 1\n" : kReturn) +
                               "snapshot after.png\n";
    const Scenario::Result result = desk.Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Commands(), c.commands);
    if (!c.commands.empty()) {
      EXPECT_NE(desk.Read("prompt.txt").find("Press any key to return to the desktop"),
                std::string::npos);
    }
    EXPECT_TRUE(SameScreen(desk.Snapshot("before.png"), desk.Snapshot("after.png")));
  }
}

// Each run from the script's dialogs, one a block: Up and Down go through the lines run before,
// newest first, also once Shutdown's prompt has been left and the desktop built again.
TEST(FullRunDialogScenario, UpAndDownBringBackTheLinesRunBefore) {
  Scenario desk(kFull);
  desk.RecordCommands();
  const std::string run = std::string(kClickRun);
  const std::string script =
      run + "type first\nkey enter\n" + kReturn +   //
      run + "type second\nkey enter\n" + kReturn +  //
      run + "key up\nkey enter\n" + kReturn +       // second again, and not stored twice
      run + "key up\nkey up\nsnapshot recalled.txt\nkey enter\n" + kReturn +  // first
      "click 300 465\nkey enter\nwait 0.3\ntype exit\nkey enter\nwait 1\n" +  // rebuilt
      run + "key up\nkey up\nkey enter\n" + kReturn +                         // second
      run + "type third\nkey up\nkey up\nkey down\nkey down\nkey enter\n" + kReturn + run +
      "key down\nkey up\nkey up\nkey up\nkey up\nkey up\nkey up\nkey enter\n" + kReturn;
  const Scenario::Result result = desk.Run(script);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Commands(), (std::vector<std::string>{"first", "second", "second", "first",
                                                       "<prompt>", "second", "third", "first"}));
  EXPECT_EQ(TextRow(desk.Read("recalled.txt"), 16), Repeat(' ', 18) + "first")
      << "the recalled line is shown in the field";
}

// The classic dialog keeps its ways: Enter only ends the typing, the editing keys do nothing,
// and OK checks the extension.
TEST(FullRunDialogScenario, WithoutTheFullDesktopTheDialogIsClassic) {
  Scenario desk;
  desk.RecordCommands();
  const Scenario::Result result =
      desk.Run(std::string(kClickRun) +
               "type helo\nkey left\ntype l\nkey home\nkey enter\nwait 1\nsnapshot typed.txt\n"
               "snapshot typed.png\n" +
               kClickOk + "wait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(desk.Commands().empty());
  EXPECT_TRUE(TitleBarAt(desk.Snapshot("typed.png"), 400, 440, 176)) << "the dialog is open";
  EXPECT_EQ(TextRow(desk.Read("typed.txt"), 16), Repeat(' ', 18) + "helol");
  EXPECT_TRUE(TitleBarAt(desk.Snapshot(), 350, 390, 157)) << "the error window is shown";
}

}  // namespace
}  // namespace bevel
