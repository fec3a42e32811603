// What a DOS program left when it ended, as Bevel's own helper LASTSCR.COM (last_screen.asm,
// run by DOSBox right after the program) keeps it: the errorlevel, the video mode and, in a text
// mode, the text screen and the cursor. bevel-command reads it once DOSBox has ended and shows
// that screen on its own terminal, as DOS would have left it standing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bevel::dos {

// The helper itself: a .COM assembled at build time. Run with the name of the file to write
// (its command tail), it writes the file that ReadDosScreen reads.
std::string_view LastScreenProgram();

struct DosScreen {
  int errorlevel = 0;
  int mode = 0;  // the BIOS's video mode
  int columns = 0, rows = 0;
  int cursor_row = 0, cursor_column = 0;  // from 0
  // Attribute bit 7 blinks the character (the VGA's default), or else it makes the background
  // bright, as the program chose.
  bool blink = true;
  // In a text mode, rows x columns cells, row by row: the character (code page 437), then its
  // attribute. Empty in a graphics mode.
  std::string cells;
};

// The text modes, whose screen is kept: 0 to 3 (colour, 40 or 80 columns) and 7 (monochrome).
bool IsTextMode(int mode);

// The helper's file, or nothing when the bytes are no such file: too short, without its mark,
// or with a screen of another size than its columns and rows say.
std::optional<DosScreen> ReadDosScreen(std::string_view file);

// True in a text mode whose screen shows anything: a character that is not blank, or a
// background that is not black.
bool ShowsAnything(const DosScreen& screen);

// The first row of the screen a terminal of `terminal_rows` shows: the top, unless the cursor
// lies below, when the rows down to the cursor's are shown.
int FirstShownRow(const DosScreen& screen, int terminal_rows);

// The text screen as escape sequences for a terminal of `terminal_rows` x `terminal_columns`
// that draws the 16 VGA colours (as SGR 30-37 and 90-97, backgrounds 40-47, or 100-107 where
// bit 7 brightens them) and every glyph of code page 437: the terminal cleared, each cell drawn
// as the program left it (in UTF-8, blink as blink, the monochrome mode's underline as an
// underline), and the cursor where the program left it. A screen wider than the terminal is cut
// at its right edge; a narrower one (40 columns) stands at the left.
std::string TerminalText(const DosScreen& screen, int terminal_rows = 25,
                         int terminal_columns = 80);

}  // namespace bevel::dos
