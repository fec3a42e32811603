/*
 * Turns the bytes a helper saved of a DOS text screen into escape sequences that redraw it on a
 * terminal. ReadDosScreen checks the header and sizes first, and the drawing code relies on that
 * when it indexes the cells without checks of its own. LookOf turns each cell's attribute into a
 * Look, which both the drawing and the test for an empty screen use. TerminalText picks the rows
 * to show through FirstShownRow, then writes a new colour sequence only where the Look changes.
 */
#include "dos/dos_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "dos/code_page_437.hpp"

namespace bevel::dos {

namespace {

// The helper's header (last_screen.asm names each byte).
constexpr std::string_view kMark = "BVSC";
// The screen's byte count takes two bytes, 11 and 12, so the cells start at 13.
constexpr std::size_t kLevelAt = 4, kModeAt = 5, kColumnsAt = 6, kRowsAt = 7, kCursorRowAt = 8,
                      kCursorColumnAt = 9, kModeControlAt = 10, kScreenBytesAt = 11,
                      kHeaderSize = 13;
constexpr std::uint8_t kBlinkEnable = 0x08;  // the mode control register's bit 3
constexpr int kMonochromeMode = 7;

// The ANSI colour (SGR 30 + n) of each VGA colour 0-7: their orders differ (VGA 1 is blue,
// ANSI 1 red).
constexpr std::array<int, 8> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

// The cast keeps bytes from 0x80 up positive where char is signed. The caller must know that the
// file reaches `at`.
std::uint8_t Byte(std::string_view file, std::size_t at) {
  return static_cast<std::uint8_t>(file[at]);
}

bool IsBlank(std::uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

// How a cell looks, as VGA colours and the attributes a terminal has.
struct Look {
  int foreground = 7, background = 0;
  bool blink = false, underline = false;
  bool operator==(const Look&) const = default;
};

// Bit 7 depends on screen.blink: 0x9F is white (15) on blue (1), blinking with it set, else steady
// on bright blue (1 + 8 = 9).
Look LookOf(const DosScreen& screen, std::uint8_t attribute) {
  Look look;
  const bool bit7 = (attribute & 0x80) != 0;
  if (screen.mode == kMonochromeMode) {
    // The monochrome attributes: reverse, invisible, underlined, or plain; bit 3 bright.
    const int bright = (attribute & 0x08) != 0 ? 8 : 0;
    // The mask drops bits 3 and 7, so bright or blinking variants reach the same case: 0x09 is
    // underlined with foreground 15.
    switch (attribute & 0x77) {
      case 0x70:
        look = {0, 7};
        break;
      case 0x00:
        look = {0, 0};
        break;
      case 0x01:
        look = {7 + bright, 0, false, true};
        break;
      default:
        look = {7 + bright, 0};
        break;
    }
    look.blink = screen.blink && bit7;
    return look;
  }
  look.foreground = attribute & 0x0F;
  look.background = (attribute >> 4) & 0x07;
  if (bit7) {
    if (screen.blink)
      look.blink = true;
    else
      look.background += 8;
  }
  return look;
}

// Bright red, VGA 12, has 4 in its low three bits, which maps to ANSI 1: 91 as a foreground.
int Colour(int vga, int dark_base, int bright_base) {
  return (vga < 8 ? dark_base : bright_base) + kAnsiOfVga[static_cast<std::size_t>(vga & 7)];
}

// The leading 0 resets blink and underline, which would otherwise carry over from the cell before.
std::string Sgr(const Look& look) {
  std::string sgr = "\x1b[0;" + std::to_string(Colour(look.foreground, 30, 90)) + ";" +
                    std::to_string(Colour(look.background, 40, 100));
  if (look.blink) sgr += ";5";
  if (look.underline) sgr += ";4";
  return sgr + "m";
}

std::string Position(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// A cell that looks as the cleared terminal does.
bool LooksCleared(std::uint8_t character, const Look& look) {
  return IsBlank(character) && look.background == 0 && !look.underline;
}

}  // namespace

bool IsTextMode(int mode) {
  return (mode >= 0 && mode <= 3) || mode == kMonochromeMode;
}

std::optional<DosScreen> ReadDosScreen(std::string_view file) {
  // The size test comes first, so that every header byte read below exists.
  if (file.size() < kHeaderSize || !file.starts_with(kMark)) return std::nullopt;
  DosScreen screen;
  screen.errorlevel = Byte(file, kLevelAt);
  screen.mode = Byte(file, kModeAt);
  screen.columns = Byte(file, kColumnsAt);
  screen.rows = Byte(file, kRowsAt);
  screen.cursor_row = Byte(file, kCursorRowAt);
  screen.cursor_column = Byte(file, kCursorColumnAt);
  screen.blink = (Byte(file, kModeControlAt) & kBlinkEnable) != 0;
  // Low byte first: 0xA0, 0x0F is 160 + 15 * 256 = 4000, two bytes for each of 80 x 25 cells.
  const std::size_t screen_bytes =
      Byte(file, kScreenBytesAt) | static_cast<std::size_t>(Byte(file, kScreenBytesAt + 1)) << 8;
  if (file.size() != kHeaderSize + screen_bytes) return std::nullopt;
  const std::size_t cells = static_cast<std::size_t>(screen.columns) * screen.rows;
  if (IsTextMode(screen.mode)) {
    if (cells == 0 || screen_bytes != 2 * cells) return std::nullopt;
    screen.cells = std::string(file.substr(kHeaderSize));
  } else if (screen_bytes != 0) {
    return std::nullopt;
  }
  return screen;
}

bool ShowsAnything(const DosScreen& screen) {
  if (!IsTextMode(screen.mode)) return false;
  for (std::size_t i = 0; i + 1 < screen.cells.size(); i += 2) {
    const auto character = static_cast<std::uint8_t>(screen.cells[i]);
    if (!LooksCleared(character, LookOf(screen, static_cast<std::uint8_t>(screen.cells[i + 1]))))
      return true;
  }
  return false;
}

// With 50 rows, a 25-row terminal and the cursor on row 40, this gives 40 - 25 + 1 = 16, so rows
// 16 to 40 show. The inner max keeps clamp's upper bound from going negative when the terminal is
// the taller.
int FirstShownRow(const DosScreen& screen, int terminal_rows) {
  return std::clamp(screen.cursor_row - terminal_rows + 1, 0,
                    std::max(0, screen.rows - terminal_rows));
}

// Needs a text-mode screen with its cells filled, as ReadDosScreen returns it.
std::string TerminalText(const DosScreen& screen, int terminal_rows, int terminal_columns) {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  const int first = FirstShownRow(screen, terminal_rows);
  const int rows = std::min(screen.rows - first, terminal_rows);
  const int columns = std::min(screen.columns, terminal_columns);
  const auto cell = [&](int row, int column) {
    const std::size_t at =
        2 * (static_cast<std::size_t>(first + row) * static_cast<std::size_t>(screen.columns) +
             static_cast<std::size_t>(column));
    const auto character = static_cast<std::uint8_t>(screen.cells[at]);
    return std::pair{character, LookOf(screen, static_cast<std::uint8_t>(screen.cells[at + 1]))};
  };
  // Empty until the first cell is drawn, so that cell always sets its colours. It carries over
  // from row to row, as moving the cursor leaves the terminal's colours alone.
  std::optional<Look> pen;
  for (int row = 0; row < rows; ++row) {
    // What looks as the cleared terminal at a row's end is left to the clearing.
    int end = columns;
    while (end > 0) {
      const auto [character, look] = cell(row, end - 1);
      if (!LooksCleared(character, look)) break;
      --end;
    }
    if (end == 0) continue;
    out += Position(row, 0);
    for (int column = 0; column < end; ++column) {
      const auto [character, look] = cell(row, column);
      if (pen != look) out += Sgr(look);
      pen = look;
      out += Cp437ToUtf8(character);
    }
  }
  out += "\x1b[0m";
  // A cursor outside the shown part is brought to its nearest edge.
  const int cursor_row = std::clamp(screen.cursor_row - first, 0, std::max(0, rows - 1));
  const int cursor_column = std::clamp(screen.cursor_column, 0, std::max(0, columns - 1));
  return out + Position(cursor_row, cursor_column);
}

}  // namespace bevel::dos
