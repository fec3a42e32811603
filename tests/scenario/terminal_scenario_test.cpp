// A command that prints what used to crash or hang the terminal, run by the real binary: the
// shell goes on and still answers the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_font.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

TEST(TerminalScenario, HostileOutputLeavesTheShellRunningAndResponsive) {
  Scenario desk("DOS=sh hostile.sh\n");
  desk.Write("hostile.sh",
             // REP before anything was printed, a CSI of 17 parameters, an unknown status
             // request, and after a character a REP far past the row.
             "printf '\\033[b'\n"
             "printf '\\033[;;;;;;;;;;;;;;;;9A'\n"
             "printf '\\033P$qx\\033\\\\'\n"
             "printf 'x\\033[99999999999b\\r\\n'\n"
             "cat marks.txt\n"
             "echo survived\n");
  // A character under a great many combining marks, each in a run of its own.
  std::string marks = "e";
  for (int i = 0; i < 100000; ++i) marks += "\xcc\x81\a";
  desk.Write("marks.txt", marks + "\r\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nsnapshot after.txt\nclick 20 465\nwait 0.2\nsnapshot dialog.png\nkey esc\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(desk.Read("after.txt").find("survived"), std::string::npos) << desk.Read("after.txt");
  // The Run button still opens its dialog: the title bar stands where it belongs.
  const auto dialog = desk.Snapshot("dialog.png");
  for (int x = 400; x <= 440; ++x)
    ASSERT_EQ(dialog.At(x, 176), testing::scheme::kTitleBar) << "x " << x;
}

// A command run from the classic desktop's Run saves the cursor on row 30 of the graphics screen,
// takes the alternate screen (25 rows) with the cursor there and makes its line double width:
// the cursor is put on the last row, the command goes on to its end, restores its cursor on row
// 30 of the main screen, and the shell goes on with it.
TEST(TerminalScenario, ACursorPastTheAlternateScreenLandsOnItsLastRow) {
  Scenario desk;
  // The classic field holds 36 characters: the lines are a script's.
  desk.Write("restore.bat",
             "printf '\\033[30;5H\\0337\\033[?1047h'; sleep 0.2; printf '\\033#6X'\n"
             "sleep 2; printf '\\033[?1047l\\0338'; echo survived\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nclick 20 465\nwait 0.3\ntype sh restore.bat\nkey enter\nclick 220 285\n"
      "wait 1\nwait 1.2\nsnapshot alternate.txt\nwait 2.5\nsnapshot after.txt\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string alternate = desk.Read("alternate.txt");
  const std::size_t last_row = alternate.rfind('\n', alternate.size() - 2) + 1;
  EXPECT_EQ(alternate.substr(last_row), "    X\n") << alternate;
  EXPECT_NE(desk.Read("after.txt").find("survived"), std::string::npos) << desk.Read("after.txt");
}

// A program is told the size of the screen it draws on through the terminal alone: a command
// started from the full desktop's Run has the text screen's 25 rows, and nano draws its help lines
// on rows 24 and 25, even where Bevel itself was started with LINES and COLUMNS set.
TEST(TerminalScenario, AFullScreenProgramFitsTheTextScreen) {
  if (std::system("command -v nano >/dev/null") != 0) GTEST_SKIP() << "nano is not installed";
  Scenario desk("MODE=FULL\n");
  desk.Env("LINES", "30");
  desk.Env("COLUMNS", "80");
  desk.Write("size.sh",
             "stty size > size.txt\nenv | grep -c -e ^LINES= -e ^COLUMNS= >> size.txt\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nclick 20 465\nwait 0.3\ntype sh size.sh\nkey enter\nwait 1\n"
      "click 20 465\nwait 0.3\ntype nano.exe notes.txt\nkey enter\nwait 1.5\n"
      "snapshot nano.txt\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("size.txt"), "25 80\n0\n");
  const std::string screen = desk.Read("nano.txt");
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < screen.size();) {
    const std::size_t end = screen.find('\n', at);
    rows.push_back(screen.substr(at, end - at));
    at = end == std::string::npos ? screen.size() : end + 1;
  }
  ASSERT_EQ(rows.size(), 25U) << screen;
  EXPECT_NE(rows[24].find("^X Exit"), std::string::npos) << screen;
}

// The editor behind a Run line or an icon takes what is typed and saves it with Ctrl+X, Y, Enter.
// On the full desktop it runs on the text screen's 25 rows from its start; on the classic desktop
// it starts on the graphics screen's 30 and is told of the text screen's 25 once, when it takes the
// alternate screen (nano then drops the key that shows it the change, so one is spent first).
TEST(TerminalScenario, NanoTakesWhatIsTypedAndSavesIt) {
  if (std::system("command -v nano >/dev/null") != 0) GTEST_SKIP() << "nano is not installed";
  const std::string edit =
      "wait 1.5\nkey right\ntype saved by nano\nwait 0.3\nkey ctrl+x\nwait 0.3\ntype y\nwait 0.3\n"
      "key enter\nwait 1\n";
  const struct Case {
    const char* what;
    const char* settings;
    std::string start;
  } cases[] = {
      {"from the full desktop's Run", "MODE=FULL\n",
       "click 20 465\nwait 0.3\ntype nano.exe notes.txt\nkey enter\n"},
      {"from an icon", "MODE=FULL\n", "click 110 110\nclick 110 110\n"},
      {"from the classic desktop's Run", "",
       "click 20 465\nwait 0.3\ntype nano.exe notes.txt\nkey enter\nclick 220 285\nwait 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk(c.settings);
    desk.Write("pic.ico", testing::SolidPicture(33, 33, 10));
    desk.Write("Desk.ini", "pic\n100\n100\nnano.exe notes.txt\nNotes\n");
    const Scenario::Result result = desk.Run("wait 0.5\n" + c.start + edit);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Read("notes.txt"), "saved by nano\n");
  }
}

// A command from the full desktop has a screen of its own from its start to its end: the text
// screen, cleared, its first line on the top row, and 25 rows however it switches screens.
TEST(TerminalScenario, AFullDesktopCommandHasACleanScreenOfTwentyFiveRows) {
  Scenario desk("MODE=FULL\n");
  desk.Write(
      "sizes.sh",
      "echo first\nprintf '\\033[?1049h'\n"
      "for i in 1 2 3; do read line; stty size >> sizes.txt; printf '\\033[?1049l\\033[?1049h'; "
      "done\nprintf '\\033[?1049l'\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nclick 20 465\nwait 0.3\ntype sh sizes.sh\nkey enter\nwait 0.5\n"
      "type one\nkey enter\nwait 0.3\ntype two\nkey enter\nwait 0.3\ntype three\n"
      "key enter\nwait 0.5\nsnapshot after.txt\nkey enter\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("sizes.txt"), "25 80\n25 80\n25 80\n");
  const std::string screen = desk.Read("after.txt");
  EXPECT_EQ(screen.rfind("first\n", 0), 0U) << screen;
  EXPECT_NE(screen.find("Press any key to return to the desktop"), std::string::npos) << screen;
}

// At the Shutdown prompt, what a program prints shows as the VGA draws it: an underline on the
// cell's last pixel row, a wide character across two cells, a letter and its accent as one, code
// page 437's double lines.
TEST(TerminalScenario, ThePromptDrawsAttributesAndEveryKindOfGlyph) {
  Scenario desk;
  desk.Write("show.sh", "printf '\\033[4mU\\033[m\\344\\270\\255e\\314\\201\\342\\225\\224\\n'\n");
  const Scenario::Result result = desk.Run(
      "wait 1\nclick 300 465\nwait 0.3\ntype sh show.sh\nkey enter\nwait 0.5\n"
      "snapshot shown.txt\nsnapshot shown.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string text = desk.Read("shown.txt");
  const std::size_t at = text.find("U\u4E2D\u00E9\u2554");
  ASSERT_NE(at, std::string::npos) << text;
  const int row =
      static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  const auto png = desk.Snapshot("shown.png");
  const int top = row * console::kCharHeight;
  const auto lit = [&](int x, int y) { return png.At(x, top + y) != 0; };
  // Cell 0: U, underlined.
  for (int x = 0; x < console::kCharWidth; ++x) EXPECT_TRUE(lit(x, 15)) << "underline at x " << x;
  // Cells 1 and 2: the two halves of the 16 x 16 glyph; cell 3: the precomposed letter; cell 4: the
  // double line corner.
  const console::Glyph han = console::GlyphFor(U'\u4E2D');
  const console::GlyphRows e_acute = console::CellRows(U'\u00E9', 0);
  const console::GlyphRows corner = console::CellRows(U'\u2554', 0);
  for (int y = 0; y < console::kCharHeight; ++y)
    for (int x = 0; x < console::kCharWidth; ++x) {
      const int bit = 7 - x;
      EXPECT_EQ(lit(8 + x, y), (han.rows[y] >> bit & 1) != 0) << x << "," << y;
      EXPECT_EQ(lit(16 + x, y), (han.rows[16 + y] >> bit & 1) != 0) << x << "," << y;
      EXPECT_EQ(lit(24 + x, y), (e_acute[static_cast<std::size_t>(y)] >> bit & 1) != 0)
          << x << "," << y;
      EXPECT_EQ(lit(32 + x, y), (corner[static_cast<std::size_t>(y)] >> bit & 1) != 0)
          << x << "," << y;
    }
}

// Keys from the script reach a program at the prompt as xterm sends them, and Ctrl+\ quits the
// program in the foreground through the terminal's line discipline.
TEST(TerminalScenario, KeysWithModifiersReachAProgramAtThePromptAsXtermSendsThem) {
  Scenario desk;
  desk.Write("keys.sh",
             "stty -echo -icanon -isig min 1\n"
             "dd bs=1 count=$1 2>/dev/null | od -An -tx1 -v | tr -s ' \\n' ' ' > keys.txt\n"
             "stty sane\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nclick 300 465\nwait 0.3\ntype sh keys.sh 30\nkey enter\nwait 0.5\n"
      "key ctrl+left\nkey shift+tab\nkey alt+x\nkey ctrl+shift+f5\nkey f1\nkey ctrl+space\n"
      "key ctrl+]\nkey Alt+Shift+A\ntype \xE2\x82\xAC\xC3\xA9\nwait 0.5\n"
      "type sleep 30; echo status $? > quit.txt\nkey enter\nwait 0.5\nkey ctrl+\\\nwait 0.5\n"
      "type exit\nkey enter\nwait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("keys.txt"),
            " 1b 5b 31 3b 35 44"     // Ctrl+Left
            " 1b 5b 5a"              // Shift+Tab
            " 1b 78"                 // Alt+x
            " 1b 5b 31 35 3b 36 7e"  // Ctrl+Shift+F5
            " 1b 4f 50"              // F1
            " 00"                    // Ctrl+Space
            " 1d"                    // Ctrl+]
            " 1b 41"                 // Alt+Shift+A
            " e2 82 ac c3 a9 ");     // € é
  // 128 + SIGQUIT.
  EXPECT_EQ(desk.Read("quit.txt"), "status 131\n");
}

}  // namespace
}  // namespace bevel
