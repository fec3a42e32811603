// The terminal emulator between a command and the emulated screen. libvterm interprets what the
// command prints; the cells it changes are drawn on the graphics screen over the picture, as a
// DOS program's output appears there, or on the text screen. A program that takes the
// alternate screen is shown in full on the text screen at 80 x 25 until it leaves it.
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
#include "machine/terminal_filter.hpp"
#include "machine/vga_graphics.hpp"
#include "machine/vga_text.hpp"

struct VTerm;

namespace bevel::machine {

class Machine;

class TerminalScreen {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  using Resized = std::function<void(int rows, int columns)>;

  // Sized for the machine's video mode, its cursor at the machine's text position. `output`
  // takes what the terminal sends to the program (keys, mouse reports), `resized` is told when
  // the terminal changes size.
  TerminalScreen(Machine& machine, Output output, Resized resized);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  int rows() const { return rows_; }
  static constexpr int columns() { return kTextColumns; }

  // What the program printed.
  void Write(std::span<const char> bytes);
  // Draws what changed since the last call.
  void Render();
  // The program has ended: draws the rest, gives the screen back and sets the machine's text
  // position to the terminal's cursor.
  void Finish();

  bool alternate_screen() const { return alternate_; }
  bool wants_mouse() const { return mouse_mode_ != 0; }

  void Key(KeyPress key);
  void Pointer(int x, int y);
  void Button(MouseButton button, bool down);

 private:
  struct Cell {
    char32_t character = U' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
  };
  static constexpr int kMaxRows = kGraphicsTextRows;
  static constexpr std::size_t kCells = static_cast<std::size_t>(kMaxRows) * kTextColumns;

  struct Callbacks;
  friend struct Callbacks;

  void Damage(int start_row, int end_row, int start_col, int end_col);
  bool MoveRect(int dest_row, int src_row, int end_src_row, int start_col, int end_col);
  void EnterAlternate();
  void LeaveAlternate();
  void SetSize(int rows);
  bool ShowsText() const;
  void DiscardPending();

  Machine& machine_;
  Output output_;
  Resized resized_;
  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  int rows_;
  // Everything the program prints passes the filter before the library sees it.
  TerminalFilter filter_;

  // Cells changed since the last Render, captured when they changed, and the full-screen scroll
  // still to apply to the picture before they are drawn.
  std::array<Cell, kCells> cells_{};
  std::array<bool, kCells> dirty_{};
  bool any_dirty_ = false;
  int pending_scroll_ = 0;
  bool ignore_damage_ = false;

  int cursor_row_ = 0, cursor_column_ = 0;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;

  bool alternate_ = false;
  std::optional<int> resize_after_write_;
  // Where the main screen's cursor was, and what the text screen showed, when the program took
  // the alternate screen.
  int primary_row_ = 0, primary_column_ = 0;
  std::vector<TextCell> saved_text_;
  int saved_cursor_row_ = 0, saved_cursor_column_ = 0;
  bool saved_cursor_visible_ = true;
};

}  // namespace bevel::machine
