// The terminal emulator between a command and the emulated screen. libvterm's state layer
// interprets what the command prints; the cells are kept here, and those that changed are drawn
// on the graphics screen over the picture, as a DOS program's output appears there, or on the
// text screen. A program that takes the alternate screen is shown in full on the text screen at
// 80 x 25 until it leaves it. The lines that scroll off the main screen's top are kept, for the
// user to page back through; on the text screen the user can select text with the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard_buffer.hpp"
#include "console/mouse_driver.hpp"
#include "console/vga_text.hpp"
#include "terminal/bell_limit.hpp"
#include "terminal/scrollback.hpp"
#include "terminal/selection.hpp"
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
  static constexpr int columns() { return console::kTextColumns; }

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

  // Input for the program; a key shows the live screen again.
  void Key(console::KeyPress key);
  void Pointer(int x, int y);
  void Button(console::MouseButton button, bool down);
  // The wheel turned `notches` (positive: away from the user), for a program that asked for the
  // mouse.
  void Wheel(int notches);
  // Text pasted for the program: made harmless (PasteForProgram), and bracketed (ESC [200~ ...
  // ESC [201~) when the program asked for that (mode 2004). Shows the live screen again.
  void Paste(std::string_view text);

  // The lines that scrolled off the main screen's top, and how far back the view of them stands
  // (0: the live screen). The view moves `lines` further back (negative: forward), held between
  // the live screen and the oldest line kept, and is drawn on the screen the main screen shows
  // (what it covers comes back as it was); the alternate screen has none. Output, a key or a
  // paste shows the live screen again.
  const Scrollback& scrollback() const { return scrollback_; }
  int scrolled_back() const { return view_; }
  void ScrollBack(int lines);

  // Selecting on the text screen with the pointer (at x, y of the 640 x 480 screen): a press
  // begins a selection there and ends the one before, a drag selects from there to the pointer,
  // a second press on the same cell within kDoubleClickMicros selects the word there. The cells
  // selected are drawn reversed; when the button is let go their text goes to the target. Output
  // that changes them or scrolls the screen ends the selection (not its text, which stays
  // selected for pasting).
  static constexpr std::uint64_t kDoubleClickMicros = 500'000;
  void SelectPress(int x, int y, std::uint64_t now_us);
  void SelectDrag(int x, int y);
  void SelectRelease();
  bool selecting() const { return selecting_; }
  // Whether the cell of the shown screen is drawn as selected.
  bool Selected(int row, int column) const;

 private:
  struct Callbacks;
  friend struct Callbacks;

  TerminalCells& cells() { return alternate_ ? alternate_cells_ : primary_cells_; }
  const TerminalCells& cells() const { return alternate_ ? alternate_cells_ : primary_cells_; }
  // Row `row` of the screen as shown: of the scrollback's view, or live.
  std::span<const TerminalCell> ShownRow(int row) const;
  console::TextCell ShownCell(int row, int column, const TerminalCell& cell) const;
  CellPoint TextCellAt(int x, int y) const;
  // Leaves the scrollback's view: what the screen showed before it comes back.
  void ShowLive();
  void KeepShownScreen();
  void PutBackShownScreen();
  void DrawView();
  // The selection's cells are drawn again at the next Render; dropping it draws them plain.
  // Changes made by input are drawn at once, so that what is marked when output arrives is the
  // output's own.
  void MarkSelection();
  void DropSelection();
  // After output: a selection whose cells changed, or that scrolled, is dropped.
  void CheckSelection();
  void RangBell();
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
  // The cursor's look (DECSCUSR); the VGA's blinking underline until the program asks for another.
  console::CursorShape cursor_shape_ = console::CursorShape::Underline;
  bool cursor_blinks_ = true;
  int mouse_mode_ = 0;
  BellLimit bell_;
  // Set while Paste asks the library for its bracket: what it sends goes here.
  std::string* captured_output_ = nullptr;

  Scrollback scrollback_;
  int view_ = 0;  // lines the view stands back from the live screen
  bool view_drawn_ = false;
  // What the screen showed when the view took it over.
  std::vector<console::TextCell> live_text_;
  int live_cursor_row_ = 0, live_cursor_column_ = 0;
  bool live_cursor_visible_ = true;
  std::unique_ptr<console::VgaGraphics> live_graphics_;

  // The selection, in cells of the screen as shown, from `anchor_` to `point_`.
  bool selecting_ = false;  // the button that selects is held
  bool selected_ = false;   // cells are selected (and drawn reversed)
  bool word_selected_ = false;
  CellPoint anchor_, point_;
  std::optional<CellPoint> last_press_;
  std::uint64_t last_press_us_ = 0;

  bool alternate_ = false;
  // The rows the alternate screen calls for, and whether the terminal was resized, put right
  // once the library has read the switch (see Settle).
  std::optional<int> new_rows_;
  bool reset_region_ = false;
  // Where the main screen's cursor was, and what the text screen showed, when the program took
  // the alternate screen.
  int primary_row_ = 0, primary_column_ = 0;
  std::vector<console::TextCell> saved_text_;
  int saved_cursor_row_ = 0, saved_cursor_column_ = 0;
  bool saved_cursor_visible_ = true;
};

}  // namespace bevel::terminal
