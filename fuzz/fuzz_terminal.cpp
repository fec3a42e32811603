// What a command prints comes from outside: any bytes, cut into any chunks, go through the
// filter and the terminal library into the emulated screen, with its damage, scrolling and
// alternate screen, while keys and the mouse go the other way, and the user pastes (some of the
// same bytes), pages back through the scrollback and selects with the pointer. Between the chunks
// the program may also take or leave the alternate screen and save or restore the cursor, which
// resizes the terminal where the two screens differ in rows: a main screen of any rows the cells
// hold is tried, smaller or larger than the alternate screen. The library's cursor is always on the
// screen, and a wide character's halves on the text screen always stand together.
//
// Input: two bytes that seed the chunking and the input events, one for the video mode and the
// text position, one for the main screen's rows (low five bits, 0: the mode's own) and how often
// the screens switch (high three, 0: never), then the command's output as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace {

using namespace bevel::console;
using bevel::terminal::TerminalScreen;

// What a program writes to switch screens, save and restore the cursor, or put it where the
// smaller screen has no row.
// clang-format off
constexpr std::string_view kSwitches[] = {
    "\x1b[?1049h", "\x1b[?1049l", "\x1b[?1047h", "\x1b[?1047l", "\x1b[?47h", "\x1b[?47l",
    "\x1b[?1048h", "\x1b[?1048l", "\x1b" "7",     "\x1b" "8",     "\x1b[99;99H",
    "\x1b[?6h\x1b[20;99r\x1b[99H",
};
// clang-format on

// Every half of a wide character on the text screen stands beside its other half.
bool HalvesPaired(const VgaText& text) {
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = text.Cell(row, column);
      if ((cell.attributes & cell_attribute::kLeftHalf) != 0) {
        if (column + 1 >= kTextColumns) return false;
        const TextCell& right = text.Cell(row, column + 1);
        if ((right.attributes & cell_attribute::kRightHalf) == 0 ||
            right.character != cell.character)
          return false;
      }
      if ((cell.attributes & cell_attribute::kRightHalf) != 0 &&
          (column == 0 || (text.Cell(row, column - 1).attributes & cell_attribute::kLeftHalf) == 0))
        return false;
    }
  return true;
}

// The terminal has the main screen's rows or the alternate screen's, and its cursor is on it.
void CheckSize(const TerminalScreen& screen, int main_rows) {
  if (screen.rows() != main_rows && screen.rows() != kTextRows) __builtin_trap();
  if (screen.cursor_row() < 0 || screen.cursor_row() >= screen.rows() ||
      screen.cursor_column() < 0 || screen.cursor_column() >= TerminalScreen::columns())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::minstd_rand random(static_cast<unsigned>(data[0] << 8 | data[1]));
  const std::uint8_t setup = data[2];
  const int main_rows = std::min(data[3] & 31, kGraphicsTextRows);
  const int switch_often = data[3] >> 5;
  std::span<const char> output(reinterpret_cast<const char*>(data + 4), size - 4);

  bevel::testing::TerminalScreens screens((setup & 1) != 0 ? VideoMode::Text : VideoMode::Graphics,
                                          main_rows);
  screens.SetTextPosition(std::min(setup >> 3, screens.TextRows() - 1),
                          (setup >> 1) * 11 % kTextColumns);

  std::size_t replies = 0;
  int rows = 0;
  TerminalScreen screen(
      screens, [&replies](std::string_view bytes) { replies += bytes.size(); },
      [&rows](int r, int) { rows = r; });
  CheckSize(screen, screens.TextRows());

  while (!output.empty()) {
    const std::size_t length =
        std::min<std::size_t>(output.size(), 1 + random() % (random() % 4 == 0 ? 4096 : 16));
    screen.Write(output.first(length));
    output = output.subspan(length);
    CheckSize(screen, screens.TextRows());
    switch (random() % 8) {
      case 0:
        screen.Render();
        if (!HalvesPaired(screens.text())) __builtin_trap();
        break;
      case 1:
        screen.Key(KeyPress{
            static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() % 0x90),
            static_cast<std::uint8_t>(random() % 8),
            random() % 4 == 0 ? static_cast<char32_t>(random() % 0x110000) : 0, random() % 4 == 0});
        break;
      case 2:
        screen.Pointer(static_cast<int>(random() % 700) - 30,
                       static_cast<int>(random() % 540) - 30);
        screen.Button(static_cast<MouseButton>(random() % 3), random() % 2 == 0);
        break;
      case 3:
        screen.ScrollBack(static_cast<int>(random() % 81) - 40);
        if (screen.scrolled_back() < 0 || screen.scrolled_back() > screen.scrollback().size())
          __builtin_trap();
        break;
      case 4: {
        const auto x = [&random] { return static_cast<int>(random() % 700) - 30; };
        const auto y = [&random] { return static_cast<int>(random() % 540) - 30; };
        screen.SelectPress(x(), y(), random() % 1'000'000);
        if (random() % 2 == 0) screen.SelectDrag(x(), y());
        if (random() % 2 == 0) screen.SelectRelease();
        if (!HalvesPaired(screens.text())) __builtin_trap();
        break;
      }
      case 5:
        screen.Paste(std::string_view(output.data(), std::min<std::size_t>(output.size(), 64)));
        screen.Wheel(static_cast<int>(random() % 5) - 2);
        break;
      default:
        break;
    }
    if (switch_often > 0 && static_cast<int>(random() % 8) < switch_often) {
      screen.Write(kSwitches[random() % std::size(kSwitches)]);
      CheckSize(screen, screens.TextRows());
    }
  }
  screen.Finish();
  if (screen.scrolled_back() != 0) __builtin_trap();
  if (screens.text_row() < 0 || screens.text_row() >= screens.TextRows() ||
      screens.text_column() < 0 || screens.text_column() >= kTextColumns)
    __builtin_trap();
  return 0;
}
