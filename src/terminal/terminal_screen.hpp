// The terminal emulator between a command and the emulated screen. libvterm's state layer
// interprets what the command prints; the cells are kept here, and those that changed are drawn
// on the graphics screen over the picture, as a DOS program's output appears there, or on the
// text screen. A program that takes the alternate screen is shown in full on the text screen at
// 80 x 25 until it leaves it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "machine/keyboard_buffer.hpp"
#include "machine/mouse_driver.hpp"
#include "machine/vga_text.hpp"
#include "terminal/target.hpp"
#include "terminal/terminal_cells.hpp"
#include "terminal/terminal_filter.hpp"

struct VTerm;

namespace bevel::terminal {

class TerminalScreen {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  using Resized = std::function<void(int rows, int columns)>;

  // Sized for the target's video mode, its cursor at the target's text position. `output`
  // takes what the terminal sends to the program (keys, mouse reports), `resized` is told when
  // the terminal changes size.
  TerminalScreen(Target& target, Output output, Resized resized);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  int rows() const { return rows_; }
  static constexpr int columns() { return machine::kTextColumns; }

  // What the program printed.
  void Write(std::span<const char> bytes);
  // Draws what changed since the last call.
  void Render();
  // The program has ended: draws the rest, gives the screen back and sets the target's text
  // position to the terminal's cursor.
  void Finish();

  bool alternate_screen() const { return alternate_; }
  // Where the library holds the cursor, rows and columns from 0.
  int cursor_row() const;
  int cursor_column() const;
  bool wants_mouse() const { return mouse_mode_ != 0; }

  void Key(machine::KeyPress key);
  void Pointer(int x, int y);
  void Button(machine::MouseButton button, bool down);

 private:
  struct Callbacks;
  friend struct Callbacks;

  TerminalCells& cells() { return alternate_ ? alternate_cells_ : primary_cells_; }
  void SetPenColours();
  void EnterAlternate();
  void LeaveAlternate();
  void Settle();
  void SetSize(int rows);
  void WholeScreenRegion();
  void ClampCursor();
  bool ShowsText() const;
  void DiscardPending();
  bool LibraryCombines(char32_t character);

  Target& target_;
  Output output_;
  Resized resized_;
  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  int rows_;
  // Everything the program prints passes the filter before the library sees it.
  TerminalFilter filter_;
  // A terminal of its own that tells which characters the library takes as combining marks, and
  // its answers: two bits a code point (asked, combines), made on the first such question.
  std::unique_ptr<VTerm, VTermDeleter> probe_;
  char32_t probe_character_ = 0;
  bool probe_combines_ = false;
  std::vector<std::uint8_t> combining_;

  TerminalCells primary_cells_;
  TerminalCells alternate_cells_;
  // The pen as the library last set it, and the colours a cell takes from it.
  struct PenState {
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
    bool strike = false;
    bool dim = false;        // kept by the filter: the library has no such attribute
    bool concealed = false;  // likewise
    std::uint8_t foreground = 7, background = 0;  // as VGA colours
    bool foreground_default = true, background_default = true;
  } pen_state_;
  TerminalCell pen_;
  bool screen_reverse_ = false;  // DECSCNM

  int cursor_row_ = 0, cursor_column_ = 0;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;

  bool alternate_ = false;
  // The rows the alternate screen calls for, and whether the terminal was resized, put right
  // once the library has read the switch (see Settle).
  std::optional<int> new_rows_;
  bool reset_region_ = false;
  // Where the main screen's cursor was, and what the text screen showed, when the program took
  // the alternate screen.
  int primary_row_ = 0, primary_column_ = 0;
  std::vector<machine::TextCell> saved_text_;
  int saved_cursor_row_ = 0, saved_cursor_column_ = 0;
  bool saved_cursor_visible_ = true;
};

}  // namespace bevel::terminal
