/*
 * Runs what a program prints through a filter into libvterm, whose callbacks collect changed cells
 * and scrolls here until Render paints them. During Write, Damage copies cells and marks them
 * dirty, MoveRect shifts those copies and counts scrolled lines, and property changes switch
 * between the main and the alternate screen. Render applies the scroll before the dirty cells,
 * because the marks are kept in after-scroll positions. Keys and mouse events go into libvterm as
 * well, and the bytes it makes of them leave through output_. Finish comes last: it restores the
 * screen and hands the cursor position to the machine.
 */
#include "machine/terminal_screen.hpp"

#include <vterm.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "machine/machine.hpp"
#include "machine/terminal_colours.hpp"

namespace bevel::machine {

namespace {

// The default tests come first because libvterm flags a default on top of an indexed or RGB value,
// which would otherwise be used. Uncoloured text thus becomes 7 on 0, light grey on black.
std::uint8_t ColourOf(const VTermColor& colour, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return StandardColourForXterm(colour.indexed.idx);
  return NearestStandardColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

std::optional<VTermKey> ExtendedKey(std::uint8_t scan_code) {
  switch (scan_code) {
    case scan::kUp:
      return VTERM_KEY_UP;
    case scan::kDown:
      return VTERM_KEY_DOWN;
    case scan::kLeft:
      return VTERM_KEY_LEFT;
    case scan::kRight:
      return VTERM_KEY_RIGHT;
    case scan::kHome:
      return VTERM_KEY_HOME;
    case scan::kEnd:
      return VTERM_KEY_END;
    case scan::kPageUp:
      return VTERM_KEY_PAGEUP;
    case scan::kPageDown:
      return VTERM_KEY_PAGEDOWN;
    case scan::kInsert:
      return VTERM_KEY_INS;
    case scan::kDelete:
      return VTERM_KEY_DEL;
    case scan::kF11:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(11));
    case scan::kF12:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(12));
    default:
      break;
  }
  // F1 to F10 have consecutive scan codes, so kF1 + 2 gives function key 3; F11 and F12 lie
  // outside that run and have their own cases above.
  if (scan_code >= scan::kF1 && scan_code <= scan::kF10)
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan_code - scan::kF1 + 1));
  return std::nullopt;
}

}  // namespace

// Static functions because libvterm is a C library: each gets the TerminalScreen back from the
// user pointer registered in the constructor. As a nested friend the struct can reach the private
// members.
struct TerminalScreen::Callbacks {
  static TerminalScreen& Self(void* user) { return *static_cast<TerminalScreen*>(user); }

  static int OnDamage(VTermRect rect, void* user) {
    Self(user).Damage(rect.start_row, rect.end_row, rect.start_col, rect.end_col);
    return 1;
  }
  static int OnMoveRect(VTermRect dest, VTermRect src, void* user) {
    // Only a vertical move of equal height within the same columns can be described to MoveRect; 0
    // tells libvterm the move was not done.
    if (dest.start_col != src.start_col || dest.end_col != src.end_col ||
        dest.end_row - dest.start_row != src.end_row - src.start_row)
      return 0;
    return Self(user).MoveRect(dest.start_row, src.start_row, src.end_row, src.start_col,
                               src.end_col)
               ? 1
               : 0;
  }
  static int OnMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    TerminalScreen& self = Self(user);
    self.cursor_row_ = pos.row;
    self.cursor_column_ = pos.col;
    self.cursor_visible_ = visible != 0;
    return 1;
  }
  // Returning 0 would make libvterm refuse the change, so every property is taken.
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    TerminalScreen& self = Self(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        // Compared with alternate_ so that a repeated request does nothing; entering twice would
        // overwrite the saved text screen with the alternate one.
        if (value->boolean && !self.alternate_)
          self.EnterAlternate();
        else if (!value->boolean && self.alternate_)
          self.LeaveAlternate();
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self.cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self.mouse_mode_ = value->number;
        break;
      default:
        break;
    }
    return 1;
  }
  static int OnBell(void*) { return 1; }
  static void OnOutput(const char* bytes, std::size_t length, void* user) {
    Self(user).output_(std::string_view(bytes, length));
  }

  static const VTermScreenCallbacks& Table() {
    static const VTermScreenCallbacks table = {
        .damage = &OnDamage,
        .moverect = &OnMoveRect,
        .movecursor = &OnMoveCursor,
        .settermprop = &OnSetTermProp,
        .bell = &OnBell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    return table;
  }
};

// The VTermScreen obtained from the terminal belongs to it and is freed along with it, so nothing
// else needs releasing.
void TerminalScreen::VTermDeleter::operator()(VTerm* vt) const {
  vterm_free(vt);
}

TerminalScreen::TerminalScreen(Machine& machine, Output output, Resized resized)
    : machine_(machine),
      output_(std::move(output)),
      resized_(std::move(resized)),
      vt_(vterm_new(machine.TextRows(), kTextColumns)),
      rows_(machine.TextRows()) {
  if (!vt_) throw std::bad_alloc();
  VTerm* vt = vt_.get();
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, &Callbacks::OnOutput, this);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_set_callbacks(screen, &Callbacks::Table(), this);
  // Damage cell by cell: the picture must stay wherever nothing was printed.
  vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_CELL);
  // Without this libvterm has no second buffer and turns down a program's request for the
  // alternate screen.
  vterm_screen_enable_altscreen(screen, 1);
  // The reset blanks the terminal and reports that as damage; drawn, it would wipe the picture
  // already on the screen.
  ignore_damage_ = true;
  vterm_screen_reset(screen, 1);
  // Escape sequences count rows and columns from 1: text row 4, column 0 becomes ESC[5;1H. It is
  // written straight to libvterm, and OnMoveCursor then sets cursor_row_ and cursor_column_.
  const std::string home = "\x1b[" + std::to_string(machine.text_row() + 1) + ";" +
                           std::to_string(machine.text_column() + 1) + "H";
  vterm_input_write(vt, home.data(), home.size());
  ignore_damage_ = false;
}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::Write(std::span<const char> bytes) {
  // Splits the filter's results: Pass goes on to libvterm, while Reply skips it and goes straight
  // back to the program.
  struct ToLibrary : TerminalFilter::Sink {
    TerminalScreen& self;
    explicit ToLibrary(TerminalScreen& s) : self(s) {}
    void Pass(std::string_view text) override {
      vterm_input_write(self.vt_.get(), text.data(), text.size());
    }
    void Reply(std::string_view text) override { self.output_(text); }
  } sink(*this);
  filter_.Feed(bytes, sink);
  if (resize_after_write_) {
    // Resized only now, after the terminal saved the main screen's cursor at its real place.
    const int rows = *resize_after_write_;
    resize_after_write_.reset();
    // The program may have left the alternate screen again within the same bytes, so the state is
    // checked once more. SetSize suppresses damage, therefore all cells are read afresh at the new
    // size and older marks and scrolls dropped.
    if (alternate_ && rows != rows_) {
      SetSize(rows);
      DiscardPending();
      Damage(0, rows_, 0, kTextColumns);
    }
  }
}

bool TerminalScreen::ShowsText() const {
  return alternate_ || machine_.video_mode() == VideoMode::Text;
}

void TerminalScreen::Render() {
  // Only the graphics screen can be skipped when nothing is pending; on the text screen the cursor
  // may have moved without any cell changing.
  if (!any_dirty_ && pending_scroll_ == 0 && !ShowsText()) return;
  if (ShowsText()) {
    VgaText& text = machine_.text();
    // Must precede the cells below, whose marks already stand at their scrolled positions. Counts
    // beyond the screen height are cut to it, since by then all old rows are gone.
    if (pending_scroll_ > 0) text.ScrollUp(std::min(pending_scroll_, kTextRows), 0);
    const int rows = std::min(rows_, kTextRows);
    for (int r = 0; any_dirty_ && r < rows; ++r) {
      for (int c = 0; c < kTextColumns; ++c) {
        const std::size_t i =
            static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c);
        if (!dirty_[i]) continue;
        text.SetCell(r, c,
                     TextCell{cells_[i].character, cells_[i].foreground, cells_[i].background});
      }
    }
    text.SetCursor(cursor_row_, cursor_column_, cursor_visible_ && cursor_row_ < kTextRows);
  } else {
    VgaGraphics& graphics = machine_.graphics();
    // A full-screen scroll moves the picture with the text, as the BIOS scrolls the screen.
    if (pending_scroll_ > 0)
      graphics.ScrollTextRows(std::min(pending_scroll_, kGraphicsTextRows), 0);
    for (int r = 0; any_dirty_ && r < rows_; ++r) {
      for (int c = 0; c < kTextColumns; ++c) {
        const std::size_t i =
            static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c);
        if (!dirty_[i]) continue;
        graphics.DrawCell(r, c, cells_[i].character, cells_[i].foreground, cells_[i].background);
      }
    }
  }
  DiscardPending();
}

void TerminalScreen::Finish() {
  Render();
  int row = cursor_row_;
  int column = cursor_column_;
  // The saved position is read before LeaveAlternate, and the cursor of the alternate screen is
  // not used: it means nothing on the main one.
  if (alternate_) {
    // The program ended without leaving the alternate screen: the main screen comes back.
    row = primary_row_;
    column = primary_column_;
    LeaveAlternate();
  }
  machine_.SetTextPosition(row, column);
}

// Forgets what is still to be drawn but keeps the copies in cells_. any_dirty_ may be true with no
// mark left, after a scroll pushed the marked rows out, but false means that dirty_ holds none, so
// the fill can be skipped.
void TerminalScreen::DiscardPending() {
  if (any_dirty_) dirty_.fill(false);
  any_dirty_ = false;
  pending_scroll_ = 0;
}

// Copies the cells at once instead of at Render, so that each copy can travel with later scrolls.
// The range is half-open and clipped to the terminal and to the arrays, which hold kMaxRows rows.
void TerminalScreen::Damage(int start_row, int end_row, int start_col, int end_col) {
  if (ignore_damage_) return;
  const VTermScreen* screen = vterm_obtain_screen(vt_.get());
  end_row = std::min({end_row, rows_, kMaxRows});
  end_col = std::min(end_col, kTextColumns);
  for (int r = std::max(start_row, 0); r < end_row; ++r) {
    for (int c = std::max(start_col, 0); c < end_col; ++c) {
      VTermScreenCell cell{};
      if (vterm_screen_get_cell(screen, VTermPos{r, c}, &cell) == 0) continue;
      std::uint32_t character = cell.chars[0];
      // An empty cell holds 0, and the right half of a double-width character holds all ones; both
      // are drawn as blanks. Combining marks after chars[0] are dropped.
      if (character == 0 || character > 0x10FFFF) character = U' ';
      std::uint8_t foreground = ColourOf(cell.fg, true);
      std::uint8_t background = ColourOf(cell.bg, false);
      // Bold means the bright colour, and is applied before the swap so that it follows the text
      // colour: bold reversed default text goes from 7 on 0 to 15 on 0, then to 0 on 15.
      if (cell.attrs.bold && foreground < 8) foreground = static_cast<std::uint8_t>(foreground + 8);
      if (cell.attrs.reverse) std::swap(foreground, background);
      const std::size_t i =
          static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c);
      cells_[i] = Cell{static_cast<char32_t>(character), foreground, background};
      dirty_[i] = true;
      any_dirty_ = true;
    }
  }
}

bool TerminalScreen::MoveRect(int dest_row, int src_row, int end_src_row, int start_col,
                              int end_col) {
  // Claims the move as done, so that libvterm does not report it as damage instead.
  if (ignore_damage_) return true;
  // Only the whole screen moving up is a scroll of the picture; any other move is redrawn from
  // the terminal's cells (libvterm reports the destination as damaged when we decline).
  const int lines = src_row - dest_row;
  if (dest_row != 0 || end_src_row != rows_ || lines <= 0 || start_col != 0 ||
      end_col != kTextColumns)
    return false;
  // Copies and marks move together, so a cell printed before the scroll is still drawn, at its new
  // row. With two lines scrolled, the entry at index 160 lands at 0.
  const std::size_t shift = static_cast<std::size_t>(lines) * kTextColumns;
  const std::size_t used = static_cast<std::size_t>(rows_) * kTextColumns;
  std::move(cells_.begin() + static_cast<std::ptrdiff_t>(shift),
            cells_.begin() + static_cast<std::ptrdiff_t>(used), cells_.begin());
  std::move(dirty_.begin() + static_cast<std::ptrdiff_t>(shift),
            dirty_.begin() + static_cast<std::ptrdiff_t>(used), dirty_.begin());
  // The rows freed at the bottom lose their marks, which moved up with their cells; libvterm then
  // erases these rows and reports them as damage.
  std::fill(dirty_.begin() + static_cast<std::ptrdiff_t>(used - shift),
            dirty_.begin() + static_cast<std::ptrdiff_t>(used), false);
  // Scrolls add up between renders: one of 1 line and one of 3 become a single scroll of 4.
  pending_scroll_ += lines;
  return true;
}

void TerminalScreen::EnterAlternate() {
  Render();  // what the main screen got so far lands where it belongs
  primary_row_ = cursor_row_;
  primary_column_ = cursor_column_;
  // Saved after the Render above, so that it includes the latest output. In graphics mode
  // saved_text_ stays empty, which tells LeaveAlternate that there is no text to put back.
  if (machine_.video_mode() == VideoMode::Text) {
    const VgaText& text = machine_.text();
    saved_text_.clear();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c) saved_text_.push_back(text.Cell(r, c));
    saved_cursor_row_ = text.cursor_row();
    saved_cursor_column_ = text.cursor_column();
    saved_cursor_visible_ = text.cursor_visible();
  }
  alternate_ = true;
  if (rows_ != kTextRows) resize_after_write_ = kTextRows;
  // Marks the whole screen, since the text screen still shows other content wherever the program
  // prints nothing.
  Damage(0, rows_, 0, kTextColumns);
}

void TerminalScreen::LeaveAlternate() {
  // The graphics screen was never touched meanwhile; the text screen gets back what it showed.
  DiscardPending();
  alternate_ = false;
  // Cancels a size change not yet made, as when a program enters and leaves within one Write.
  resize_after_write_.reset();
  if (!saved_text_.empty()) {
    VgaText& text = machine_.text();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c)
        text.SetCell(
            r, c,
            saved_text_[static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c)]);
    text.SetCursor(saved_cursor_row_, saved_cursor_column_, saved_cursor_visible_);
    saved_text_.clear();
  }
  if (rows_ != machine_.TextRows()) SetSize(machine_.TextRows());
}

// Damage is suppressed because a resize can report the whole screen; callers decide what to
// redraw. rows_ is set before resized_ is called, so rows() already gives the new size there.
void TerminalScreen::SetSize(int rows) {
  ignore_damage_ = true;
  vterm_set_size(vt_.get(), rows, kTextColumns);
  ignore_damage_ = false;
  rows_ = rows;
  resized_(rows, kTextColumns);
}

void TerminalScreen::Key(KeyPress key) {
  VTerm* vt = vt_.get();
  // Character 0 marks a key known only by its scan code; one that ExtendedKey does not know is
  // dropped.
  if (key.character == 0) {
    if (const std::optional<VTermKey> k = ExtendedKey(key.scan))
      vterm_keyboard_key(vt, *k, VTERM_MOD_NONE);
    return;
  }
  switch (key.character) {
    // These four go in as named keys rather than characters, so libvterm picks the bytes that suit
    // the terminal's current modes.
    case 13:
      vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      return;
    case 8:
      vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
      return;  // sends DEL
    case 27:
      vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
      return;
    case 9:
      vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
      return;
    default:
      // Control characters go as they are (Ctrl-C interrupts); the rest is Latin-1 text.
      vterm_keyboard_unichar(vt, key.character, VTERM_MOD_NONE);
      return;
  }
}

void TerminalScreen::Pointer(int x, int y) {
  // The text screen's rows are stretched over the full screen height, so y is scaled, multiplying
  // first to keep precision; on the graphics screen it is divided by the height of a row. Columns
  // are 8 pixels wide, so x = 100 is column 12. Clamping keeps positions off the screen within the
  // terminal.
  const int row = ShowsText() ? y * kTextRows / kScreenHeight : y / (kScreenHeight / rows_);
  vterm_mouse_move(vt_.get(), std::clamp(row, 0, rows_ - 1), std::clamp(x / 8, 0, kTextColumns - 1),
                   VTERM_MOD_NONE);
}

void TerminalScreen::Button(MouseButton button, bool down) {
  // libvterm counts buttons from 1, left, middle, right; whatever is neither middle nor right is
  // sent as left.
  int number = 1;
  if (button == MouseButton::Middle) number = 2;
  if (button == MouseButton::Right) number = 3;
  vterm_mouse_button(vt_.get(), number, down, VTERM_MOD_NONE);
}

}  // namespace bevel::machine
