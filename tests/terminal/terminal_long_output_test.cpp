// Long output shows the same however it arrives: text that scrolls off unseen is not drawn, and
// what is left on the screen, the colours, the cursor and the scrollback must be exactly what
// drawing all of it would leave. Fed a byte at a time, nothing can be passed over, so that is the
// reference.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/scrollback.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

// What the screens show once `output` has been printed in pieces of the given sizes (0: whole).
struct Shown {
  std::vector<console::TextCell> text;
  std::vector<std::uint8_t> pixels;
  int row = 0, column = 0;
  std::vector<console::TextCell> scrollback;
  bool operator==(const Shown&) const = default;
};

Shown Print(console::VideoMode mode, const std::string& setup, const std::string& output,
            std::size_t piece) {
  testing::TerminalScreens screens(mode);
  screens.SetTextPosition(3, 5);  // where the machine left the cursor: not the corner
  TerminalScreen screen(
      screens, [](std::string_view) {}, [](int, int) {});
  // Written on its own: the alternate screen takes its size once the write that asks for it ends.
  screen.Write(setup);
  const std::size_t step = piece == 0 ? output.size() : piece;
  for (std::size_t at = 0; at < output.size(); at += step) {
    screen.Write(std::span<const char>(output).subspan(at, std::min(step, output.size() - at)));
    if (at % 4096 == 0) screen.Render();  // drawn now and then, as the loop draws
  }
  screen.Finish();
  Shown shown;
  for (int r = 0; r < console::kTextRows; ++r)
    for (int c = 0; c < console::kTextColumns; ++c) shown.text.push_back(screens.text().Cell(r, c));
  const auto& pixels = screens.graphics().pixels();
  shown.pixels.assign(pixels.begin(), pixels.end());
  shown.row = screens.text_row();
  shown.column = screens.text_column();
  for (int i = 0; i < screen.scrollback().size(); ++i)
    for (const TerminalCell& cell : screen.scrollback().Line(i))
      shown.scrollback.push_back(
          {cell.character, cell.foreground, cell.background, cell.attributes});
  return shown;
}

// Lines of every length around the width (wrapping, exactly filling a row), empty lines,
// colours, and now and then what ends a stretch of plain text: a bare line feed or carriage
// return, a tab, accented and wide characters, a combining mark or REP after empty lines.
std::string Output(std::mt19937& random, int lines, bool with_breaks) {
  const std::vector<std::string> breaks = {
      "\n",        "\r", "\t", "\xc3\xa9", "\xe4\xb8\xad", "\r\n\r\n\xcc\x81", "\r\n\r\n\x1b[3b",
      "\x1b[5;10H"};
  std::string out;
  for (int i = 0; i < lines; ++i) {
    const int length = std::uniform_int_distribution<int>(0, 3)(random) == 0
                           ? std::uniform_int_distribution<int>(0, 3)(random) * 80
                           : std::uniform_int_distribution<int>(0, 200)(random);
    for (int k = 0; k < length; ++k)
      out += static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(random));
    if (std::uniform_int_distribution<int>(0, 400)(random) == 0)
      out += "\x1b[" + std::to_string(std::uniform_int_distribution<int>(30, 47)(random)) + "m";
    if (with_breaks && std::uniform_int_distribution<int>(0, 150)(random) == 0)
      out += breaks[std::uniform_int_distribution<std::size_t>(0, breaks.size() - 1)(random)];
    out += "\r\n";
  }
  return out + "the end";
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(TerminalLongOutput, ShowsTheSameHoweverItArrives) {
  std::mt19937 random(7);
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"", Output(random, 3000, false)},
      {"", Output(random, 3000, true)},
      // A scrolling region, a character set, the alternate screen: what scrolls there is not
      // the screen, or not as plain text.
      {"", "\x1b[5;20r" + Output(random, 500, false)},
      {"", "\x1b(0" + Output(random, 500, false)},
      {"\x1b[?1049h", Output(random, 500, false)},
      // From the top of a full screen, short lines: the cursor goes down over what is there.
      {std::string(30 * 80, 'X') + "\x1b[H", Repeated("ab\r\n", 70) + "the end"},
      // Only empty lines after the last character: REP still repeats it.
      {"", "abc" + Repeated("\r\n", 70) + "\x1b[3b"},
      // Modes that move no text: bash's bracketed paste, the cursor and keypad modes, the cursor's
      // look, the mouse, reversed colours; and ones that do: insertion, new line, no wrapping,
      // origin.
      {"\x1b[?2004h\x1b[?1h\x1b=\x1b[?25l\x1b[?12;1000;1006h\x1b[?5h\x1b[>4;1m",
       Output(random, 500, true)},
      {"\x1b[4h", Output(random, 300, false)},
      {"\x1b[20h", Output(random, 300, false)},
      {"\x1b[?7l", Output(random, 300, false)},
      {"\x1b[5;20r\x1b[?6h", Output(random, 300, false)},
      // Just as many line ends as could be passed over, and one more.
      {"", std::string(59, '\n') + Output(random, 60, false)},
      {"", Output(random, 61, false)},
      // Around where the scrollback lets output be passed over: twice its half and the rows.
      {"", Output(random, 2 * (25 + Scrollback::kLines / 2 + 1), false)},
      {"", Output(random, 2 * (25 + Scrollback::kLines / 2 + 1) + 1, false)},
      {"", Output(random, 2 * (30 + Scrollback::kLines / 2 + 1) + 1, true)},
      // The cursor left high on a full screen, then a long run: the first lines after the cut
      // land elsewhere than they would have, and must not reach the scrollback's kept part.
      {std::string(25 * 80, 'Y') + "\x1b[3;40H", Output(random, 1500, false)},
  };
  for (const auto mode : {console::VideoMode::Text, console::VideoMode::Graphics}) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const auto& [setup, output] = outputs[i];
      const Shown reference = Print(mode, setup, output, 1);
      EXPECT_TRUE(Print(mode, setup, output, 0) == reference) << "output " << i;
      EXPECT_TRUE(Print(mode, setup, output, 4096) == reference) << "output " << i;
      EXPECT_TRUE(Print(mode, setup, output, 977) == reference) << "output " << i;
    }
  }
}

}  // namespace
}  // namespace bevel::terminal
