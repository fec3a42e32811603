// Where the terminal library alone parts from xterm, the terminal shows and answers what xterm
// does: bytes in, the text screen's characters and colours out, and the answers to requests.
// Each case's expectation is what xterm showed or answered for the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/mouse_driver.hpp"
#include "console/utf8.hpp"
#include "console/vga_text.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

using console::VideoMode;

// A terminal whose program's input is kept in `sent`.
struct Terminal {
  explicit Terminal(VideoMode mode = VideoMode::Text) : screens(mode) {}
  testing::TerminalScreens screens;
  std::string sent;
  TerminalScreen screen{screens, [this](std::string_view bytes) { sent += bytes; },
                        [](int, int) {}};

  // Row `row` of the text screen, without the blanks at its end.
  std::string Row(int row) {
    std::string text;
    for (int column = 0; column < console::kTextColumns; ++column)
      console::AppendUtf8(text, screens.text().Cell(row, column).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// Bytes with ESC spelt out, so a failure reads.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\x1b')
      out += "ESC";
    else if (c == '\a')
      out += "BEL";
    else if (static_cast<unsigned char>(c) < 0x20)
      out += "^" + std::string(1, static_cast<char>(c + 0x40));
    else
      out += c;
  }
  return out;
}

struct Row {
  int row;
  std::string text;
};
struct Colours {
  int row, column;
  std::uint8_t foreground, background;
};
struct Shown {
  const char* what;
  std::vector<std::string> pieces;  // each in a write of its own
  std::vector<Row> rows;
  std::vector<Colours> colours = {};
};

TEST(TerminalLikeXterm, ShowsWhatXtermShows) {
  const Shown cases[] = {
      // Colours: a last number of 38 or 48 is a number, and the colon form may name a space.
      {"a colour whose last number is 38 or 48, and one with a colour space",
       {"\x1b[48;5;38mA\x1b[m\x1b[38;5;48mB\x1b[m\x1b[48;2;200;100;38mC\x1b[m"
        "\x1b[38:2::255:0:0mD\x1b[38:2:1:0:0:255mE\x1b[38:2:255:0:0mF"},
       {{0, "ABCDEF"}},
       {{0, 0, 7, 3}, {0, 1, 3, 0}, {0, 2, 7, 6}, {0, 3, 4, 0}, {0, 4, 1, 0}, {0, 5, 4, 0}}},
      {"a colour xterm takes as none leaves the renditions after it",
       {"\x1b[38;5;300;7mA\x1b[m\x1b[38;2;;255;0;44mB"},
       {{0, "AB"}},
       {{0, 0, 0, 7}, {0, 1, 7, 1}}},

      // Modes: each of several in one sequence.
      {"several private modes in one sequence",
       {"A\x1b[?5h\x1b[?1;5lB"},
       {{0, "AB"}},
       {{0, 1, 7, 0}}},
      {"the origin mode after another in one sequence homes the cursor",
       {"\x1b[3;1HA\x1b[?7;6hC"},
       {{0, "C"}, {2, "A"}}},
      {"several ANSI modes in one sequence", {"abc\r\x1b[20;4hX"}, {{0, "Xabc"}}},

      // Scrolling regions of fewer than two rows are ignored, and do not home the cursor.
      {"an invalid region is ignored",
       {"top\x1b[5;5H\x1b[0;1rX\x1b[25;1H\nY"},
       {{0, ""}, {3, "    X"}, {24, "Y"}}},
      {"so are a region of one row and one upside down",
       {"\x1b[3;3r\x1b[20;10r\x1b[1;1Htop\x1b[25;1H\n"},
       {{0, ""}}},

      // The saved cursor keeps the character sets and the origin mode.
      {"DECSC and DECRC keep the character set",
       {"\x1b(0\x1b"
        "7\x1b(Bq\x1b"
        "8qqq"},
       {{0, "───"}}},
      {"and the origin mode",
       {"\x1b[5;20r\x1b[?6h\x1b"
        "7\x1b[?6l\x1b"
        "8\x1b[HX"},
       {{0, ""}, {4, "X"}}},
      {"CSI s and CSI u save and restore as well",
       {"\x1b[3;3H\x1b[s\x1b[HA\x1b[uB"},
       {{0, "A"}, {2, "  B"}}},

      // REP repeats only the character printed just before it.
      {"REP right after REP repeats nothing", {"x\x1b[b\x1b[3b"}, {{0, "xx"}}},
      {"nor after a control", {"a\r\n\x1b[2b"}, {{0, "a"}, {1, ""}}},

      // SL and SR scroll the columns of the scrolling region.
      {"scroll left", {"ABCDEFGHIJ\x1b[2 @"}, {{0, "CDEFGHIJ"}}},
      {"scroll right, on every row of the region",
       {"ABCDEFGHIJ\r\nabc\x1b[2;25r\x1b[1 A"},
       {{0, "ABCDEFGHIJ"}, {1, " abc"}}},
      {"within the side margins, the cursor left where it was",
       {"\x1b[?69h\x1b[5;10s\x1b[1;1HABCDEFGHIJ\x1b[1;7H\x1b[2 @\x1b[1;7H\x1b[1 AZ"},
       {{0, "ABCD GZIJ"}}},

      // The alternate screens, each with a saved cursor of its own.
      {"leaving 47 shows the main screen again", {"main\x1b[?47halt\x1b[?47l"}, {{0, "main"}}},
      {"the alternate screen keeps its text until it is cleared",
       {"main\x1b[?47halt\x1b[?47l\x1b[?47h"},
       {{0, "    alt"}}},
      {"leaving 1047 clears it", {"main\x1b[?1047halt\x1b[?1047l\x1b[?47h"}, {{0, ""}}},
      {"1049 clears it in the default colours",
       {"\x1b[44m\x1b[?1049hX"},
       {{0, "X"}},
       {{0, 0, 7, 1}, {0, 1, 7, 0}, {24, 79, 7, 0}}},
      {"a cursor saved on the main screen is not restored on the alternate one",
       {"\x1b[7;5H\x1b"
        "7\x1b[?47h\x1b[15;7H\x1b"
        "7\x1b[?47l\x1b"
        "8X\x1b[?47h\x1b"
        "8Y"},
       {{14, "      Y"}}},
      {"and the main screen's comes back after it",
       {"\x1b[7;5H\x1b"
        "7\x1b[?47h\x1b[15;7H\x1b"
        "7\x1b[?47l\x1b"
        "8X"},
       {{6, "    X"}}},
      {"1049 saves and restores the main screen's with the pen",
       {"\x1b[31mA\x1b[?1049h\x1b[32mB\x1b[?1049lC"},
       {{0, "AC"}},
       {{0, 1, 4, 0}}},
      {"47 keeps the pen and the cursor across the switch",
       {"\x1b[31mA\x1b[?47h\x1b[32mB\x1b[?47lC"},
       {{0, "A C"}},
       {{0, 2, 2, 0}}},

      // A light screen swaps the default colours and leaves the others.
      {"a light screen",
       {"\x1b[33;44mA\x1b[mB\x1b[7mC\x1b[m\x1b[1mD\x1b[m\x1b[?5h"},
       {{0, "ABCD"}},
       {{0, 0, 6, 1}, {0, 1, 0, 7}, {0, 2, 7, 0}, {0, 3, 8, 7}, {0, 40, 0, 7}, {24, 0, 0, 7}}},
      {"and back",
       {"\x1b[33;44mA\x1b[mB\x1b[?5h\x1b[?5l"},
       {{0, "AB"}},
       {{0, 0, 6, 1}, {0, 1, 7, 0}}},

      // DEC's graphics as xterm has them, in code page 437, and the other sets.
      {"DEC graphics", {"\x1b(0_`ajklmnqtuvwxyz{|}~\x1b(B_"}, {{0, " ◆▒┘┐┌└┼─├┤┴┬│≤≥π≠£·_"}}},
      {"the British set, the supplemental and the technical ones",
       {"\x1b(Aa#\x1b(<a(\x1b(>ab{\x1b(B"},
       {{0, "á£á¤αβ←"}}},

      // A full reset leaves the alternate screen and resets what the library keeps.
      {"a full reset on the alternate screen",
       {"main\x1b[?1049halt\x1b"
        "cX"},
       {{0, "X"}}},
      {"a soft reset resets the origin mode and insertion, and keeps the cursor",
       {"\x1b[5;20r\x1b[?6h\x1b[4h\x1b[3;3H\x1b[!pAB\rC\x1b[HD"},
       {{0, "D"}, {6, "C AB"}}},
  };
  for (const Shown& c : cases) {
    Terminal terminal;
    for (const std::string& piece : c.pieces) terminal.screen.Write(piece);
    terminal.screen.Render();
    for (const Row& row : c.rows)
      EXPECT_EQ(terminal.Row(row.row), row.text) << c.what << ": row " << row.row;
    for (const Colours& colours : c.colours) {
      const console::TextCell& cell = terminal.screens.text().Cell(colours.row, colours.column);
      EXPECT_EQ(int{cell.foreground}, int{colours.foreground})
          << c.what << ": foreground at " << colours.row << "," << colours.column;
      EXPECT_EQ(int{cell.background}, int{colours.background})
          << c.what << ": background at " << colours.row << "," << colours.column;
      EXPECT_EQ(int{cell.attributes}, 0) << c.what;
    }
  }
}

TEST(TerminalLikeXterm, AnswersWhatXtermAnswers) {
  const struct Answer {
    const char* what;
    VideoMode mode;
    std::vector<std::string> pieces;
    std::string answer;
  } answers[] = {
      {"the cursor in the origin mode",
       VideoMode::Text,
       {"\x1b[5;20r\x1b[?6h\x1b[3;1H\x1b[6n"},
       "\x1b[3;1R"},
      {"and outside it",
       VideoMode::Text,
       {"\x1b[5;20r\x1b[3;7H\x1b[6n\x1b[?6n"},
       "\x1b[3;7R\x1b[?3;7;1R"},
      {"the default colours as drawn, with the request's terminator",
       VideoMode::Text,
       {"\x1b]10;?\a\x1b]11;?\x1b\\"},
       "\x1b]10;rgb:aaaa/aaaa/aaaa\a\x1b]11;rgb:0000/0000/0000\x1b\\"},
      {"palette colours as drawn",
       VideoMode::Text,
       {"\x1b]4;1;?;12;?;196;?;244;?\a"},
       "\x1b]4;1;rgb:aaaa/0000/0000\a\x1b]4;12;rgb:5555/5555/ffff\a"
       "\x1b]4;196;rgb:aaaa/0000/0000\a\x1b]4;244;rgb:aaaa/aaaa/aaaa\a"},
      {"the text screen's size",
       VideoMode::Text,
       {"\x1b[18t\x1b[14t\x1b[16t"},
       "\x1b[8;25;80t\x1b[4;400;640t\x1b[6;16;8t"},
      {"the graphics screen's",
       VideoMode::Graphics,
       {"\x1b[18t\x1b[14t"},
       "\x1b[8;30;80t\x1b[4;480;640t"},
      {"the alternate screen's over it",
       VideoMode::Graphics,
       {"\x1b[?1049h", "\x1b[18t\x1b[14t"},
       "\x1b[8;25;80t\x1b[4;400;640t"},
      {"the version", VideoMode::Text, {"\x1b[>q"}, "\x1bP>|Bevel(" BEVEL_VERSION ")\x1b\\"},
      {"the alternate screen's mode",
       VideoMode::Text,
       {"\x1b[?47$p\x1b[?1049h\x1b[?1049$p"},
       "\x1b[?47;2$y\x1b[?1049;1$y"},
  };
  for (const Answer& a : answers) {
    Terminal terminal(a.mode);
    for (const std::string& piece : a.pieces) terminal.screen.Write(piece);
    EXPECT_EQ(Printable(terminal.sent), Printable(a.answer)) << a.what;
  }
}

// Mouse modes named together in one sequence all take effect, whatever their order.
TEST(TerminalLikeXterm, MouseModesNamedTogetherAllTakeEffect) {
  for (const char* modes : {"\x1b[?1006;1000h", "\x1b[?1000;1006h"}) {
    Terminal terminal;
    terminal.screen.Write(std::string_view(modes));
    EXPECT_TRUE(terminal.screen.wants_mouse()) << Printable(modes);
    terminal.screen.Pointer(8 * 4, 0);
    terminal.screen.Button(console::MouseButton::Left, true);
    terminal.screen.Button(console::MouseButton::Left, false);
    EXPECT_EQ(Printable(terminal.sent), Printable("\x1b[<0;5;1M\x1b[<0;5;1m")) << Printable(modes);
  }
}

}  // namespace
}  // namespace bevel::terminal
