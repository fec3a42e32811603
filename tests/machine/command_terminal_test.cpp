// Commands on the terminal, run as the shell runs them: what they print on either screen, the
// keys and the mouse they are sent, the alternate screen, and every way they end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/command_screen.hpp"

namespace bevel::terminal {
namespace {

using namespace machine;
using namespace console;
using testing::CommandInterpreterTest;
using testing::GraphicsRow;
using testing::ShownRows;
using testing::Shows;
using testing::TextRow;
using testing::When;
using testing::WhenShown;

TEST_F(CommandInterpreterTest, OutputLandsAtTheTextPositionAndLeavesThePictureElsewhere) {
  machine().SetVideoMode(VideoMode::Graphics);
  machine().graphics().FillRect(0, 0, 639, 479, 3);
  machine().SetTextPosition(5, 10);
  ASSERT_EQ(machine().RunCommand("echo hello"), CommandError::None);
  EXPECT_EQ(GraphicsRow(machine(), 5).substr(10), "hello");
  EXPECT_EQ(machine().text_row(), 6);
  EXPECT_EQ(machine().text_column(), 0);
  // The printed cells are drawn whole in the default colours; the rest of the picture stays.
  for (int y = 5 * 16; y < 6 * 16; ++y)
    for (int x = 10 * 8; x < 15 * 8; ++x) ASSERT_TRUE(rig.Pixel(x, y) == 0 || rig.Pixel(x, y) == 7);
  EXPECT_EQ(rig.Pixel(15 * 8 + 3, 5 * 16 + 8), 3);
  EXPECT_EQ(rig.Pixel(9 * 8 + 3, 5 * 16 + 8), 3);
  EXPECT_EQ(rig.Pixel(3, 6 * 16 + 8), 3);
}

TEST_F(CommandInterpreterTest, ScrollingAtTheBottomMovesThePictureUp) {
  machine().SetVideoMode(VideoMode::Graphics);
  for (int r = 0; r < 30; ++r)
    machine().graphics().FillRect(0, r * 16, 639, r * 16 + 15,
                                  static_cast<std::uint8_t>(r % 15 + 1));
  machine().SetTextPosition(29, 0);
  ASSERT_EQ(machine().RunCommand("echo a; echo b"), CommandError::None);
  EXPECT_EQ(rig.Pixel(600, 0), 3);             // what was row 2
  EXPECT_EQ(rig.Pixel(600, 27 * 16 + 8), 15);  // what was row 29
  EXPECT_EQ(GraphicsRow(machine(), 27), "a");
  EXPECT_EQ(GraphicsRow(machine(), 28), "b");
  EXPECT_EQ(rig.Pixel(600, 28 * 16 + 8), 0);  // rows that came in at the bottom are cleared
  EXPECT_EQ(rig.Pixel(600, 29 * 16 + 8), 0);
  EXPECT_EQ(machine().text_row(), 29);
}

TEST_F(CommandInterpreterTest, AMegabyteOfOutputIsShownToItsEnd) {
  machine().SetVideoMode(VideoMode::Graphics);
  ASSERT_EQ(machine().RunCommand("seq 1 150000"), CommandError::None);
  EXPECT_EQ(GraphicsRow(machine(), 27), "149999");
  EXPECT_EQ(GraphicsRow(machine(), 28), "150000");
  EXPECT_EQ(machine().text_row(), 29);
}

TEST_F(CommandInterpreterTest, EveryWayACommandEndsReturns) {
  struct Case {
    const char* line;
    const char* shown;  // what must be on the screen afterwards, if anything
  };
  const Case cases[] = {
      {"bevel_no_such_program", "not found"},
      {"kill -9 $$", nullptr},
      {"exit 3", nullptr},
      // A background job that ignores the hang-up keeps the terminal open after the shell ends.
      {"trap '' HUP; sleep 3 & echo started", "started"},
      // A command that lets go of the terminal and goes on for a while.
      {"exec </dev/null >/dev/null 2>&1; sleep 0.2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    machine().SetVideoMode(VideoMode::Graphics);
    EXPECT_EQ(machine().RunCommand(c.line), CommandError::None);
    EXPECT_FALSE(machine().CommandRunning());
    if (c.shown) {
      EXPECT_TRUE(Shows(machine(), c.shown));
    }
  }
}

TEST_F(CommandInterpreterTest, TheCommandGetsNoneOfTheEmulatorsOpenFiles) {
  rig.WriteFile("open.txt", "x");
  const int fd = ::open(InFolder("open.txt").c_str(), O_RDONLY);  // not close-on-exec
  ASSERT_GE(fd, 3);
  machine().SetVideoMode(VideoMode::Graphics);
  const std::string line =
      "if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then echo leaked; else echo clean; fi";
  EXPECT_EQ(machine().RunCommand(line), CommandError::None);
  ::close(fd);
  EXPECT_EQ(GraphicsRow(machine(), 0), "clean");
}

TEST_F(CommandInterpreterTest, TheInteractivePromptTakesTypedLinesUntilExit) {
  machine().SetVideoMode(VideoMode::Graphics);
  ::setenv("PS1", "READY> ", 1);
  // Each line is typed at the prompt, as a person would, so the screen reads the same every run.
  WhenShown(rig, "READY>", [](Machine& m) {
    for (unsigned char c : std::string("echo hi\r")) m.KeyTyped({c, 0});
  });
  When(
      rig,
      [](Machine& m) {
        const std::vector<std::string> rows = ShownRows(m);
        return std::find(rows.begin(), rows.end(), "hi") != rows.end() && rows[2] == "READY>";
      },
      [](Machine& m) {
        for (unsigned char c : std::string("exit\r")) m.KeyTyped({c, 0});
      });
  ASSERT_EQ(machine().RunCommand(""), CommandError::None);
  const std::vector<std::string> rows = ShownRows(machine());
  EXPECT_EQ(rows[0], "READY> echo hi");
  EXPECT_EQ(rows[1], "hi");
  EXPECT_EQ(rows[2], "READY> exit");
  EXPECT_EQ(machine().text_row(), 3);
}

TEST_F(CommandInterpreterTest, EndOfInputEndsThePrompt) {
  bool first = false, second = true;
  rig.Then([&first, &second](Machine& m) {
    first = m.EndOfInput();
    second = m.EndOfInput();  // only once: a second Ctrl-D could end a program run after it
  });
  EXPECT_EQ(machine().RunCommand(""), CommandError::None);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

TEST_F(CommandInterpreterTest, KeysReachTheCommandAsATerminalSendsThem) {
  machine().SetVideoMode(VideoMode::Graphics);
  WhenShown(rig, "ready", [](Machine& m) {
    for (KeyPress k : {KeyPress{8, 0}, KeyPress{0, scan::kUp}, KeyPress{0, scan::kF1},
                       KeyPress{0xE9, 0}, KeyPress{9, 0}, KeyPress{0, scan::kF12}, KeyPress{13, 0}})
      m.KeyTyped(k);
  });
  ASSERT_EQ(machine().RunCommand("stty -echo -icanon -icrnl min 1; echo ready; "
                                 "dd bs=1 count=16 2>/dev/null | od -An -tx1"),
            CommandError::None);
  // Backspace as DEL, cursor up, F1, e-acute in UTF-8, Tab, F12, Enter.
  EXPECT_TRUE(Shows(machine(), "7f 1b 5b 41 1b 4f 50 c3 a9 09 1b 5b 32 34 7e 0d"))
      << ::testing::PrintToString(ShownRows(machine()));
}

TEST_F(CommandInterpreterTest, MouseReportsGoToAProgramThatAsksForThem) {
  machine().SetVideoMode(VideoMode::Graphics);
  bool wanted = false;
  WhenShown(rig, "ready", [&wanted](Machine& m) {
    wanted = m.CommandRunning();
    m.PointerMoved(100, 50);  // column 12, row 3
    m.ButtonChanged(MouseButton::Left, true);
  });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1000h'; stty -echo -icanon min 1; echo ready; "
                                 "dd bs=1 count=6 2>/dev/null | od -An -tx1"),
            CommandError::None);
  EXPECT_TRUE(wanted);
  EXPECT_TRUE(Shows(machine(), "1b 5b 4d 20 2d 24"));
  // The press went to the program, not to the shell's mouse driver.
  EXPECT_EQ(machine().mouse().buttons(), 0);
}

TEST_F(CommandInterpreterTest, ColoursAndTextOnTheTextScreen) {
  machine().SetVideoMode(VideoMode::Text);
  machine().text().SetCell(10, 0, TextCell{U'Z', 7, 0});
  machine().SetTextPosition(3, 0);
  ASSERT_EQ(machine().RunCommand(
                "printf '\\033[31mA\\033[0m\\033[1;34mB\\033[0m\\033[38;5;196mC"
                "\\033[38;2;255;255;85mD\\033[0m\\033[44mE\\033[0m\\033[7mF\\033[0m\\033[93mG"
                "\\033[0mH'"),
            CommandError::None);
  struct Case {
    char32_t character;
    std::uint8_t foreground, background;
  };
  const Case cases[] = {
      {U'A', 4, 0},   // ANSI red is VGA colour 4
      {U'B', 9, 0},   // bold blue brightens
      {U'C', 4, 0},   // xterm 196, pure red, is nearest to VGA red
      {U'D', 14, 0},  // RGB yellow
      {U'E', 7, 1},   // blue background
      {U'F', 0, 7},   // reverse
      {U'G', 14, 0},  // bright yellow
      {U'H', 7, 0},   // back to the defaults
  };
  for (int col = 0; col < 8; ++col) {
    const Case& c = cases[col];
    SCOPED_TRACE(static_cast<char>(c.character));
    const TextCell& cell = machine().text().Cell(3, col);
    EXPECT_EQ(cell.character, c.character);
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
  }
  EXPECT_EQ(machine().text().Cell(10, 0).character, U'Z');
  EXPECT_EQ(machine().text_row(), 3);
  EXPECT_EQ(machine().text_column(), 8);
  EXPECT_EQ(machine().text().cursor_column(), 8);
}

TEST_F(CommandInterpreterTest, AnAlternateScreenProgramShowsOnTheTextScreenAndLeavesNoTrace) {
  machine().SetVideoMode(VideoMode::Graphics);
  for (int i = 0; i < 40; ++i)
    machine().graphics().FillRect(i * 16, i * 12, i * 16 + 40, 479, i % 16);
  machine().dac().SetWriteIndex(5);
  for (std::uint8_t v : {1, 2, 3}) machine().dac().WriteData(v);
  const auto pixels = machine().graphics().pixels();
  const auto colours = machine().dac().entries();
  machine().SetTextPosition(29, 0);

  bool shown_on_text = false;
  WhenShown(rig, "ALT SCREEN", [&shown_on_text](Machine& m) {
    shown_on_text = m.displayed_screen() == DisplayedScreen::Text && TextRow(m, 0) == "ALT SCREEN";
    m.KeyTyped({13, 0});
  });
  // The program sees the text screen's size once it has taken the alternate screen.
  WhenShown(rig, "25 80", [](Machine& m) { m.KeyTyped({13, 0}); });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1049h\\033[HALT SCREEN'; read x; stty size; "
                                 "read y; printf '\\033[?1049lback'"),
            CommandError::None);
  EXPECT_TRUE(shown_on_text);
  EXPECT_EQ(machine().displayed_screen(), DisplayedScreen::Graphics);
  EXPECT_EQ(machine().dac().entries(), colours);
  // What the program printed after leaving lands at the cursor it had before; nothing else moved.
  EXPECT_EQ(GraphicsRow(machine(), 29).substr(0, 4), "back");
  EXPECT_EQ(machine().text_row(), 29);
  EXPECT_EQ(machine().text_column(), 4);
  int changed = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool back_cells = y >= 29 * 16 && x < 4 * 8;
      if (!back_cells && machine().graphics().Pixel(x, y) != pixels[y * kScreenWidth + x])
        ++changed;
    }
  EXPECT_EQ(changed, 0);
}

TEST_F(CommandInterpreterTest, AProgramThatEndsOnTheAlternateScreenStillGivesTheScreenBack) {
  machine().SetVideoMode(VideoMode::Graphics);
  machine().graphics().FillRect(0, 0, 639, 479, 3);
  machine().SetTextPosition(4, 2);
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1049h\\033[HGONE'"), CommandError::None);
  EXPECT_EQ(machine().displayed_screen(), DisplayedScreen::Graphics);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(rig.Pixel(x, y), 3) << x << "," << y;
  EXPECT_EQ(machine().text_row(), 4);
  EXPECT_EQ(machine().text_column(), 2);
}

TEST_F(CommandInterpreterTest, OnTheTextScreenTheAlternateScreenGivesTheTextBack) {
  machine().SetVideoMode(VideoMode::Text);
  machine().text().SetCell(10, 0, TextCell{U'Z', 7, 0});
  bool replaced = false;
  WhenShown(rig, "ALT", [&replaced](Machine& m) {
    replaced = TextRow(m, 0) == "ALT" && m.text().Cell(10, 0).character == U' ';
    m.KeyTyped({13, 0});
  });
  ASSERT_EQ(machine().RunCommand("printf '\\033[?1049h\\033[HALT'; read x; printf '\\033[?1049l'"),
            CommandError::None);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(machine().text().Cell(10, 0).character, U'Z');
  EXPECT_EQ(TextRow(machine(), 0), "");
}

TEST_F(CommandInterpreterTest, PowerOffDuringACommandHangsItUp) {
  const std::string pid_file = InFolder("pid");
  const std::string cases[] = {
      "echo $$ > " + pid_file + "; sleep 30",
      "trap '' HUP; echo $$ > " + pid_file + "; sleep 30",  // killed after the grace
  };
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    std::filesystem::remove(pid_file);
    pid_t pid = 0;
    When(
        rig,
        [&](Machine&) {
          std::ifstream in(pid_file);
          return static_cast<bool>(in >> pid);
        },
        [](Machine&) { throw PowerOff{7}; });
    EXPECT_THROW(machine().RunCommand(line), PowerOff);
    EXPECT_FALSE(machine().CommandRunning());
    ASSERT_GT(pid, 0);
    // Reaped, not left a zombie: the process id is gone.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
}

}  // namespace
}  // namespace bevel::terminal
