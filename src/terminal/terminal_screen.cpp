#include "terminal/terminal_screen.hpp"

#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "console/console_font.hpp"
#include "console/utf8.hpp"
#include "terminal/composition.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/text_transfer.hpp"

namespace bevel::terminal {

using console::CursorShape;
using console::KeyPress;
using console::kGraphicsTextRows;
using console::kScreenHeight;
using console::kTextColumns;
using console::kTextRows;
using console::MouseButton;
using console::TextCell;
using console::VgaGraphics;
using console::VgaText;
using console::VideoMode;
namespace scan = console::scan;

namespace {

// The default checks come first because a default colour also carries an ordinary indexed or RGB
// value, which would be converted instead. Defaults become light grey (7) on black (0).
std::uint8_t ColourOf(const VTermColor& colour, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return StandardColourForXterm(colour.indexed.idx);
  return NearestStandardColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// A default colour on a light screen: the other default, as bright or as dim. A cell's default
// foreground is light grey, bright white when bold and dark grey when dim; its default
// background is black.
std::uint8_t LightScreenColour(std::uint8_t colour) {
  switch (colour) {
    case 0:
      return 7;
    case 15:
      return 8;
    case 7:
    case 8:
      return 0;
    default:
      return colour;
  }
}

// The main screen's rows: the video mode's, as many as the cells hold.
int MainRows(const Target& target) {
  return std::clamp(target.TextRows(), 1, TerminalCells::kMaxRows);
}

std::uint64_t SteadyMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

VTermPos CursorOf(VTerm* vt) {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  return pos;
}

// Serves keys that come without a character. Empty means the key has no counterpart here, and Key
// then sends nothing.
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
  // F1 to F10 have consecutive scan codes, so kF1 + 4 gives function key 5. F11 and F12 lie
  // outside that run and have cases of their own above.
  if (scan_code >= scan::kF1 && scan_code <= scan::kF10)
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan_code - scan::kF1 + 1));
  return std::nullopt;
}

// The letter the keypad's Enter and + - * / send after SS3 in the keypad's application mode.
char KeypadLetter(std::uint8_t character) {
  switch (character) {
    case 13:
      return 'M';
    case '*':
      return 'j';
    case '+':
      return 'k';
    case '-':
      return 'm';
    case '/':
      return 'o';
    default:
      return 0;
  }
}

}  // namespace

struct TerminalScreen::Callbacks {
  static TerminalScreen& Self(void* user) { return *static_cast<TerminalScreen*>(user); }

  static int OnPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    TerminalScreen& self = Self(user);
    std::array<char32_t, VTERM_MAX_CHARS_PER_CELL> stack{};
    std::size_t count = 0;
    while (count < stack.size() && info->chars[count] != 0 && info->chars[count] <= 0x10FFFF) {
      stack[count] = static_cast<char32_t>(info->chars[count]);
      ++count;
    }
    const char32_t character = ComposedCharacter(std::span(stack.data(), count));
    TerminalCell pen = self.pen_;
    pen.protected_cell = info->protected_cell != 0;
    self.cells().Put(pos.row, pos.col, character, info->width, pen);
    return 1;
  }
  static int OnScrollRect(VTermRect rect, int downward, int rightward, void* user) {
    TerminalScreen& self = Self(user);
    // Lines that leave the main screen's top go to its scrollback, as xterm keeps them: a scroll
    // of whole rows up from the top row, by line feeds or by CSI S, of the whole screen or of a
    // region that begins there.
    if (!self.alternate_ && downward > 0 && rightward == 0 && rect.start_row == 0 &&
        rect.start_col == 0 && rect.end_col == kTextColumns) {
      const int gone = std::min(downward, rect.end_row);
      for (int r = 0; r < gone; ++r) self.scrollback_.Push(self.primary_cells_.Row(r));
    }
    self.cells().Scroll(CellRect{rect.start_row, rect.end_row, rect.start_col, rect.end_col},
                        downward, rightward, self.pen_);
    return 1;
  }
  static int OnErase(VTermRect rect, int selective, void* user) {
    TerminalScreen& self = Self(user);
    self.cells().Erase(CellRect{rect.start_row, rect.end_row, rect.start_col, rect.end_col},
                       self.pen_, selective != 0);
    return 1;
  }
  // A restored cursor is reported where it was saved before the library (or ClampCursor) puts
  // it back on the screen.
  static int OnMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    TerminalScreen& self = Self(user);
    self.cursor_row_ = std::clamp(pos.row, 0, self.cells().rows() - 1);
    self.cursor_column_ = std::clamp(pos.col, 0, kTextColumns - 1);
    self.cursor_visible_ = visible != 0;
    return 1;
  }
  static int OnSetPenAttr(VTermAttr attr, VTermValue* value, void* user) {
    PenState& pen = Self(user).pen_state_;
    switch (attr) {
      case VTERM_ATTR_BOLD:
        pen.bold = value->boolean != 0;
        break;
      case VTERM_ATTR_REVERSE:
        pen.reverse = value->boolean != 0;
        break;
      case VTERM_ATTR_UNDERLINE:
        pen.underline = value->number != 0;
        break;
      case VTERM_ATTR_BLINK:
        pen.blink = value->boolean != 0;
        break;
      case VTERM_ATTR_STRIKE:
        pen.strike = value->boolean != 0;
        break;
      case VTERM_ATTR_FOREGROUND:
        pen.foreground = ColourOf(value->color, true);
        pen.foreground_default = VTERM_COLOR_IS_DEFAULT_FG(&value->color);
        break;
      case VTERM_ATTR_BACKGROUND:
        pen.background = ColourOf(value->color, false);
        pen.background_default = VTERM_COLOR_IS_DEFAULT_BG(&value->color);
        break;
      default:
        return 1;
    }
    Self(user).SetPenColours();
    return 1;
  }
  // Returning 0 would make libvterm refuse the change, so every property is taken. (The screens
  // are switched by the filter, which keeps the switches from the library.)
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    TerminalScreen& self = Self(user);
    switch (prop) {
      case VTERM_PROP_REVERSE:
        self.screen_reverse_ = value->boolean != 0;
        self.cells().MarkAll();
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self.cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self.mouse_mode_ = value->number;
        break;
      case VTERM_PROP_CURSORSHAPE:
        self.cursor_shape_ = value->number == VTERM_PROP_CURSORSHAPE_BLOCK ? CursorShape::Block
                             : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT
                                 ? CursorShape::Bar
                                 : CursorShape::Underline;
        break;
      case VTERM_PROP_CURSORBLINK:
        self.cursor_blinks_ = value->boolean != 0;
        break;
      default:
        break;
    }
    return 1;
  }
  static int OnBell(void* user) {
    Self(user).RangBell();
    return 1;
  }
  static int OnResize(int rows, int, VTermPos*, void* user) {
    TerminalScreen& self = Self(user);
    self.primary_cells_.SetRows(rows);
    self.alternate_cells_.SetRows(rows);
    return 1;
  }
  // A line turned double width shows its left half; the right half is blanked, on the screen too
  // (a wide character left there half drawn over would stand without its other half). `before`
  // is the library's own entry for the row: for a row past the screen it is past the library's
  // array, so it is not read, and the change is refused, which keeps the library from storing it
  // there.
  static int OnSetLineInfo(int row, const VTermLineInfo* now, const VTermLineInfo* before,
                           void* user) {
    TerminalScreen& self = Self(user);
    if (row < 0 || row >= self.cells().rows()) return 0;
    if (now->doublewidth == before->doublewidth && now->doubleheight == before->doubleheight)
      return 1;
    constexpr int kHalf = TerminalCells::kColumns / 2;
    self.cells().Mark(row, 0, TerminalCells::kColumns);
    if (now->doublewidth)
      self.cells().Erase(CellRect{row, row + 1, kHalf, TerminalCells::kColumns}, self.pen_);
    return 1;
  }
  // The probe's character follows an 'a' in one write: stacked on it, it is a combining mark.
  static int OnProbeGlyph(VTermGlyphInfo* info, VTermPos, void* user) {
    TerminalScreen& self = Self(user);
    if (info->chars[0] == U'a')
      self.probe_combines_ = info->chars[1] == static_cast<std::uint32_t>(self.probe_character_);
    return 1;
  }
  static const VTermStateCallbacks& ProbeTable() {
    static const VTermStateCallbacks table = {
        .putglyph = &OnProbeGlyph,
        .movecursor = nullptr,
        .scrollrect = nullptr,
        .moverect = nullptr,
        .erase = nullptr,
        .initpen = nullptr,
        .setpenattr = nullptr,
        .settermprop = nullptr,
        .bell = nullptr,
        .resize = nullptr,
        .setlineinfo = nullptr,
    };
    return table;
  }
  static void OnOutput(const char* bytes, std::size_t length, void* user) {
    TerminalScreen& self = Self(user);
    if (self.captured_output_ != nullptr)
      self.captured_output_->append(bytes, length);
    else
      self.output_(std::string_view(bytes, length));
  }

  static const VTermStateCallbacks& Table() {
    static const VTermStateCallbacks table = {
        .putglyph = &OnPutGlyph,
        .movecursor = &OnMoveCursor,
        .scrollrect = &OnScrollRect,
        .moverect = nullptr,
        .erase = &OnErase,
        .initpen = nullptr,
        .setpenattr = &OnSetPenAttr,
        .settermprop = &OnSetTermProp,
        .bell = &OnBell,
        .resize = &OnResize,
        .setlineinfo = &OnSetLineInfo,
    };
    return table;
  }
};

void TerminalScreen::VTermDeleter::operator()(VTerm* vt) const {
  vterm_free(vt);
}

TerminalScreen::TerminalScreen(Target& target, Output output, Resized resized)
    : target_(target),
      output_(std::move(output)),
      resized_(std::move(resized)),
      vt_(vterm_new(MainRows(target), kTextColumns)),
      rows_(MainRows(target)) {
  if (!vt_) throw std::bad_alloc();
  VTerm* vt = vt_.get();
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, &Callbacks::OnOutput, this);
  primary_cells_.SetRows(rows_);
  alternate_cells_.SetRows(rows_);
  // Only the state layer: its screen layer would keep a second copy of the cells and move it on
  // every line.
  VTermState* state = vterm_obtain_state(vt);
  vterm_state_set_callbacks(state, &Callbacks::Table(), this);
  vterm_state_reset(state, 1);
  // The library's reset gives xterm's blinking block; the terminal starts with the VGA's cursor,
  // set in the library too, so that a cursor it saves and restores keeps that look.
  const std::string home = "\x1b[3 q\x1b[" + std::to_string(target.text_row() + 1) + ";" +
                           std::to_string(target.text_column() + 1) + "H";
  vterm_input_write(vt, home.data(), home.size());
  DiscardPending();  // the picture stays until something is printed
}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::Write(std::span<const char> bytes) {
  if (!bytes.empty()) ShowLive();
  struct ToLibrary : TerminalFilter::Sink {
    TerminalScreen& self;
    explicit ToLibrary(TerminalScreen& s) : self(s) {}
    void Pass(std::string_view text) override {
      vterm_input_write(self.vt_.get(), text.data(), text.size());
    }
    void Reply(std::string_view text) override { self.output_(text); }
    bool Combines(char32_t character) override { return self.LibraryCombines(character); }
    void Rendition(bool dim, bool concealed) override {
      self.pen_state_.dim = dim;
      self.pen_state_.concealed = concealed;
      self.SetPenColours();
    }
    TerminalFilter::Position Cursor() override {
      const VTermPos pos = CursorOf(self.vt_.get());
      return {pos.row, pos.col};
    }
    void SwitchScreen(bool alternate) override {
      if (alternate && !self.alternate_)
        self.EnterAlternate();
      else if (!alternate && self.alternate_)
        self.LeaveAlternate();
      self.Settle();
    }
    void Title(std::string_view title) override {
      self.target_.TitleChanged(TitleForWindow(title));
    }
  } sink(*this);
  // Output is passed over only once it has scrolled off the scrollback too, so that the
  // scrollback holds what printing all of it would have left there.
  filter_.set_size(rows_, kTextColumns);
  filter_.set_scrollback(Scrollback::kLines);
  filter_.Feed(bytes, sink);
  if (new_rows_ || reset_region_) Settle();  // after a switch the filter cannot see
  CheckSelection();
}

// Between two things the library reads, where more input may be written to it: the rows the
// alternate screen calls for are taken here, right after the switch, and after any resize the
// scrolling region is put right (see WholeScreenRegion).
void TerminalScreen::Settle() {
  if (new_rows_) {
    const int rows = *new_rows_;
    new_rows_.reset();
    if (alternate_ && rows != rows_) {
      SetSize(rows);
      DiscardPending();
      cells().MarkAll();
    }
  }
  if (reset_region_) {
    reset_region_ = false;
    WholeScreenRegion();
  }
  ClampCursor();
}

int TerminalScreen::cursor_row() const {
  return CursorOf(vt_.get()).row;
}

int TerminalScreen::cursor_column() const {
  return CursorOf(vt_.get()).col;
}

// The library keeps the saved cursor as it was through a resize and restores it unchecked: on a
// terminal that has shrunk since, a cursor saved on a row it no longer has would be put there,
// and each line operation, glyph or erase on it would then reach past the library's own arrays.
// It goes to the last row instead, as xterm puts it, before the library reads anything more. The
// move is relative, so that it lands there in the origin mode too (the scrolling region is on
// the screen, see WholeScreenRegion).
void TerminalScreen::ClampCursor() {
  int rows = 0;
  int columns = 0;
  vterm_get_size(vt_.get(), &rows, &columns);
  const VTermPos pos = CursorOf(vt_.get());
  std::string move;
  if (pos.row >= rows) move += "\x1b[" + std::to_string(pos.row - (rows - 1)) + "A";
  if (pos.col >= columns) move += "\x1b[" + std::to_string(pos.col - (columns - 1)) + "D";
  if (!move.empty()) vterm_input_write(vt_.get(), move.data(), move.size());
}

bool TerminalScreen::LibraryCombines(char32_t character) {
  if (character < 0x80 || character > 0x10FFFF) return false;
  if (combining_.empty()) {
    probe_.reset(vterm_new(1, kTextColumns));
    if (!probe_) throw std::bad_alloc();
    vterm_set_utf8(probe_.get(), 1);
    VTermState* state = vterm_obtain_state(probe_.get());
    vterm_state_set_callbacks(state, &Callbacks::ProbeTable(), this);
    vterm_state_reset(state, 1);
    combining_.resize((0x110000 + 3) / 4);
  }
  std::uint8_t& bits = combining_[character / 4];
  const int shift = static_cast<int>(character % 4) * 2;
  if ((bits >> shift & 1) == 0) {
    probe_character_ = character;
    probe_combines_ = false;
    // From the line's start, so that no wide character wraps.
    std::string bytes = "\ra";
    console::AppendUtf8(bytes, character);
    vterm_input_write(probe_.get(), bytes.data(), bytes.size());
    bits = static_cast<std::uint8_t>(bits | (1 | (probe_combines_ ? 2 : 0)) << shift);
  }
  return (bits >> (shift + 1) & 1) != 0;
}

// The alternate screen is shown on the text screen even while the machine is in a graphics mode.
bool TerminalScreen::ShowsText() const {
  return alternate_ || target_.video_mode() == VideoMode::Text;
}

void TerminalScreen::SetPenColours() {
  using namespace console::cell_attribute;
  pen_.foreground = pen_state_.foreground;
  pen_.background = pen_state_.background;
  if (pen_state_.bold && pen_.foreground < 8) pen_.foreground += 8;
  // Dim is the non-bright half of a colour; light grey's is dark grey, as DOS programs dim it.
  if (pen_state_.dim) {
    if (pen_.foreground >= 8)
      pen_.foreground -= 8;
    else if (pen_.foreground == 7)
      pen_.foreground = 8;
  }
  bool foreground_default = pen_state_.foreground_default;
  bool background_default = pen_state_.background_default;
  if (pen_state_.reverse) {
    std::swap(pen_.foreground, pen_.background);
    std::swap(foreground_default, background_default);
  }
  if (pen_state_.concealed) {
    pen_.foreground = pen_.background;
    foreground_default = background_default;
  }
  // Italic has no face of its own on the VGA: it is drawn plain.
  pen_.attributes = static_cast<std::uint8_t>(
      (pen_state_.underline ? kUnderline : 0) | (pen_state_.blink ? kBlink : 0) |
      (pen_state_.strike ? kStrike : 0) | (foreground_default ? default_colour::kForeground : 0) |
      (background_default ? default_colour::kBackground : 0));
}

void TerminalScreen::Render() {
  if (view_ > 0) {
    // Output shows the live screen again before it reaches the cells: nothing waits here.
    if (!view_drawn_) DrawView();
    return;
  }
  const TerminalCells& shown = cells();
  if (!shown.changed() && shown.screen_scroll() == 0 && !ShowsText()) return;
  if (ShowsText()) {
    VgaText& text = target_.text();
    if (shown.screen_scroll() > 0) text.ScrollUp(std::min(shown.screen_scroll(), kTextRows), 0);
    const int rows = std::min(rows_, kTextRows);
    shown.ForEachChanged([&](int row, int column, const TerminalCell& cell) {
      if (row >= rows) return;
      text.SetCell(row, column, ShownCell(row, column, cell));
    });
    text.SetCursor(cursor_row_, cursor_column_, cursor_visible_ && cursor_row_ < kTextRows);
    text.SetCursorShape(cursor_shape_, cursor_blinks_);
  } else {
    VgaGraphics& graphics = target_.graphics();
    // A full-screen scroll moves the picture with the text, as the BIOS scrolls the screen.
    if (shown.screen_scroll() > 0)
      graphics.ScrollTextRows(std::min(shown.screen_scroll(), kGraphicsTextRows), 0);
    const int rows = rows_;
    shown.ForEachChanged([&](int row, int column, const TerminalCell& cell) {
      if (row >= rows) return;
      const TextCell c = ShownCell(row, column, cell);
      graphics.DrawCell(row, column, c.character, c.foreground, c.background, c.attributes);
    });
  }
  DiscardPending();
}

void TerminalScreen::Finish() {
  ShowLive();
  DropSelection();
  Render();
  int row = cursor_row_;
  int column = cursor_column_;
  if (alternate_) {
    // The program ended without leaving the alternate screen: the main screen comes back.
    row = primary_row_;
    column = primary_column_;
    LeaveAlternate();
    Settle();
  }
  target_.SetTextPosition(row, column);
  // What comes after the program has the VGA's own cursor again.
  target_.text().SetCursorShape(CursorShape::Underline, true);
}

void TerminalScreen::DiscardPending() {
  cells().Forget();
}

void TerminalScreen::EnterAlternate() {
  DropSelection();  // not kept with the main screen's picture
  selecting_ = false;
  Render();  // what the main screen got so far lands where it belongs
  primary_row_ = cursor_row_;
  primary_column_ = cursor_column_;
  if (target_.video_mode() == VideoMode::Text) {
    const VgaText& text = target_.text();
    saved_text_.clear();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c) saved_text_.push_back(text.Cell(r, c));
    saved_cursor_row_ = text.cursor_row();
    saved_cursor_column_ = text.cursor_column();
    saved_cursor_visible_ = text.cursor_visible();
  }
  alternate_ = true;
  new_rows_ = kTextRows;
  alternate_cells_.Forget();
  alternate_cells_.MarkAll();  // it shows what it held when it was left (1049 clears it next)
}

void TerminalScreen::LeaveAlternate() {
  // The graphics screen was never touched meanwhile; the text screen gets back what it showed.
  alternate_cells_.Forget();
  primary_cells_.Forget();
  selected_ = selecting_ = false;  // the main screen comes back as it was, unselected
  alternate_ = false;
  new_rows_.reset();
  if (!saved_text_.empty()) {
    VgaText& text = target_.text();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c)
        text.SetCell(
            r, c,
            saved_text_[static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c)]);
    text.SetCursor(saved_cursor_row_, saved_cursor_column_, saved_cursor_visible_);
    saved_text_.clear();
  }
  // At once, so that a cursor restored next (mode 1049) lands on the main screen's rows.
  if (rows_ != MainRows(target_)) SetSize(MainRows(target_));
}

// Only resizes the library, which may be reading: nothing is written to it here.
void TerminalScreen::SetSize(int rows) {
  vterm_set_size(vt_.get(), rows, kTextColumns);
  rows_ = rows;
  filter_.set_size(rows, kTextColumns);
  resized_(rows, kTextColumns);
  reset_region_ = true;
}

// The library keeps the cursor and the scrolling region's bottom on the screen through a
// resize, but not the region's top: a region that began on a row the terminal no longer has is
// left upside down, and scrolling it would move a negative count of the library's lines. So
// after a resize the program has the whole screen to scroll, as xterm gives it, and the cursor
// stays where it was (DECSTBM homes it; the moves back are relative, so that the origin mode and
// the margins change nothing).
void TerminalScreen::WholeScreenRegion() {
  VTerm* vt = vt_.get();
  const VTermPos at = CursorOf(vt);
  vterm_input_write(vt, "\x1b[r", 3);
  const VTermPos home = CursorOf(vt);
  std::string move;
  if (at.row > home.row) move += "\x1b[" + std::to_string(at.row - home.row) + "B";
  if (at.col > home.col) move += "\x1b[" + std::to_string(at.col - home.col) + "C";
  if (at.col < home.col) move += "\x1b[" + std::to_string(home.col - at.col) + "D";
  if (!move.empty()) vterm_input_write(vt, move.data(), move.size());
}

void TerminalScreen::Key(KeyPress key) {
  namespace modifier = console::modifier;
  ShowLive();
  VTerm* vt = vt_.get();
  const bool shift = (key.modifiers & modifier::kShift) != 0;
  const bool alt = (key.modifiers & modifier::kAlt) != 0;
  const bool ctrl = (key.modifiers & modifier::kCtrl) != 0;
  if (key.keypad && (key.scan == scan::kKeypad5 ||
                     (filter_.application_keypad() && KeypadLetter(key.character) != 0))) {
    // The keypad's middle key is xterm's Begin, in the cursor keys' form; in the keypad's
    // application mode its Enter and + - * / send SS3 and a letter. Modifiers go in as xterm puts
    // them: CSI 1 ; 5 E, SS3 5 M.
    const int parameter = 1 + (key.modifiers & 7);
    const bool begin = key.scan == scan::kKeypad5;
    const char letter = begin ? 'E' : KeypadLetter(key.character);
    std::string bytes;
    if (begin && parameter > 1)
      bytes = "\x1b[1;" + std::to_string(parameter) + letter;
    else if (begin)
      bytes = std::string(filter_.application_cursor_keys() ? "\x1bO" : "\x1b[") + letter;
    else
      bytes = "\x1bO" + (parameter > 1 ? std::to_string(parameter) : std::string()) + letter;
    output_(bytes);
    return;
  }
  if (key.character == 0 && key.code_point == 0) {
    if (key.scan == scan::kNul) {
      output_(alt ? std::string_view("\x1b\0", 2) : std::string_view("\0", 1));
      return;
    }
    // The library knows the cursor key mode, and encodes the modifiers as xterm does: the
    // parameter 1 + Shift 1 + Alt 2 + Ctrl 4, as in ESC [ 1 ; 5 A, ESC [ 5 ; 2 ~ and (F1 to F4
    // taking ESC O without one) ESC [ 1 ; 2 P. Its modifier bits are xterm's.
    if (const std::optional<VTermKey> k = ExtendedKey(key.scan))
      vterm_keyboard_key(vt, *k, static_cast<VTermModifier>(key.modifiers & 7));
    return;
  }
  // The other keys take no parameter, as xterm sends them: Alt puts ESC before the key, Shift and
  // Ctrl are already in the character typed, except on these few.
  switch (key.character) {
    case 13:
      // Enter follows the newline mode, which the library keeps.
      vterm_keyboard_key(vt, VTERM_KEY_ENTER, alt ? VTERM_MOD_ALT : VTERM_MOD_NONE);
      return;
    case 8:
      // Backspace sends DEL, Ctrl with it (and Ctrl+H) BS.
      output_(std::string(alt ? "\x1b" : "") + (ctrl ? '\x08' : '\x7f'));
      return;
    case 9:
      if (shift) {  // with Ctrl too, as xterm sends it
        output_(alt ? "\x1b\x1b[Z" : "\x1b[Z");
        return;
      }
      break;
    case '?':
      // Ctrl+? is DEL, as on a VT220; the keyboard types it as a '?' with Ctrl held.
      if (ctrl) {
        output_(alt ? "\x1b\x7f" : "\x7f");
        return;
      }
      break;
    default:
      break;
  }
  // Control characters go as they are (Ctrl-C interrupts, Ctrl-\ quits); the rest as UTF-8.
  std::string bytes = alt ? "\x1b" : "";
  console::AppendUtf8(bytes, key.code_point != 0 ? key.code_point : key.character);
  output_(bytes);
}

void TerminalScreen::Pointer(int x, int y) {
  // The text screen's rows are spread over the full screen height; multiplying first keeps the
  // fraction that dividing first would lose. On the graphics screen each row is a whole number of
  // pixels high. Columns are 8 pixels wide, so x = 100 is column 12, and positions outside the
  // screen count as its nearest edge cell.
  const int row = ShowsText() ? y * kTextRows / kScreenHeight : y / (kScreenHeight / rows_);
  vterm_mouse_move(vt_.get(), std::clamp(row, 0, rows_ - 1), std::clamp(x / 8, 0, kTextColumns - 1),
                   VTERM_MOD_NONE);
}

// libvterm numbers the buttons 1 left, 2 middle, 3 right. It reports a press at the last position
// it was given, so Pointer must be called first.
void TerminalScreen::Button(MouseButton button, bool down) {
  int number = 1;
  if (button == MouseButton::Middle) number = 2;
  if (button == MouseButton::Right) number = 3;
  vterm_mouse_button(vt_.get(), number, down, VTERM_MOD_NONE);
}

void TerminalScreen::Wheel(int notches) {
  // The library reports buttons 4 and 5 as the wheel, as xterm does; a press each notch.
  for (int i = 0; i < std::min(std::abs(notches), 16); ++i)
    vterm_mouse_button(vt_.get(), notches > 0 ? 4 : 5, true, VTERM_MOD_NONE);
}

void TerminalScreen::Paste(std::string_view text) {
  ShowLive();
  const std::string body = PasteForProgram(text);
  if (body.empty()) return;
  // The library knows whether the program asked for the brackets, and sends them if it did. All
  // of it goes in one write, so that none of it is dropped without the rest.
  std::string open;
  std::string close;
  captured_output_ = &open;
  vterm_keyboard_start_paste(vt_.get());
  captured_output_ = &close;
  vterm_keyboard_end_paste(vt_.get());
  captured_output_ = nullptr;
  output_(open + body + close);
}

void TerminalScreen::RangBell() {
  if (bell_.Ring(SteadyMicros())) target_.BellRang();
}

// --- The scrollback's view.

std::span<const TerminalCell> TerminalScreen::ShownRow(int row) const {
  if (view_ == 0) return cells().Row(row);
  const int line = scrollback_.size() - view_ + row;
  if (line < scrollback_.size()) return scrollback_.Line(line);
  return primary_cells_.Row(line - scrollback_.size());
}

TextCell TerminalScreen::ShownCell(int row, int column, const TerminalCell& cell) const {
  TextCell text{cell.character, cell.foreground, cell.background,
                static_cast<std::uint8_t>(cell.attributes & ~default_colour::kBoth)};
  // A light screen (DECSCNM) swaps the default colours, as xterm does, and leaves the others.
  if (screen_reverse_) {
    if ((cell.attributes & default_colour::kForeground) != 0)
      text.foreground = LightScreenColour(text.foreground);
    if ((cell.attributes & default_colour::kBackground) != 0)
      text.background = LightScreenColour(text.background);
  }
  if (Selected(row, column)) std::swap(text.foreground, text.background);
  return text;
}

void TerminalScreen::ScrollBack(int lines) {
  if (alternate_) return;
  const int to = std::clamp(view_ + lines, 0, scrollback_.size());
  if (to == view_) return;
  if (to == 0) {
    ShowLive();
    return;
  }
  if (view_ == 0) {
    // The live screen as it stands, unselected, is what comes back.
    DropSelection();
    Render();
    KeepShownScreen();
  } else {
    DropSelection();  // its cells are the view's, which move
  }
  selecting_ = false;
  view_ = to;
  DrawView();
}

void TerminalScreen::ShowLive() {
  if (view_ == 0) return;
  view_ = 0;
  selected_ = selecting_ = false;
  PutBackShownScreen();
}

void TerminalScreen::KeepShownScreen() {
  if (ShowsText()) {
    const VgaText& text = target_.text();
    live_text_.clear();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c) live_text_.push_back(text.Cell(r, c));
    live_cursor_row_ = text.cursor_row();
    live_cursor_column_ = text.cursor_column();
    live_cursor_visible_ = text.cursor_visible();
  } else {
    live_graphics_ = std::make_unique<VgaGraphics>(target_.graphics());
  }
}

void TerminalScreen::PutBackShownScreen() {
  if (!live_text_.empty()) {
    VgaText& text = target_.text();
    for (int r = 0; r < kTextRows; ++r)
      for (int c = 0; c < kTextColumns; ++c)
        text.SetCell(
            r, c,
            live_text_[static_cast<std::size_t>(r) * kTextColumns + static_cast<std::size_t>(c)]);
    text.SetCursor(live_cursor_row_, live_cursor_column_, live_cursor_visible_);
    live_text_.clear();
  }
  if (live_graphics_) {
    target_.graphics().PutBack(*live_graphics_);
    live_graphics_.reset();
  }
}

// Every row of the view, whole: it is drawn only when it moves.
void TerminalScreen::DrawView() {
  view_drawn_ = true;
  if (ShowsText()) {
    VgaText& text = target_.text();
    for (int r = 0; r < std::min(rows_, kTextRows); ++r) {
      const std::span<const TerminalCell> row = ShownRow(r);
      for (int c = 0; c < kTextColumns; ++c)
        text.SetCell(r, c, ShownCell(r, c, row[static_cast<std::size_t>(c)]));
    }
    text.SetCursor(text.cursor_row(), text.cursor_column(), false);
    return;
  }
  VgaGraphics& graphics = target_.graphics();
  for (int r = 0; r < rows_; ++r) {
    const std::span<const TerminalCell> row = ShownRow(r);
    for (int c = 0; c < kTextColumns; ++c) {
      const TextCell cell = ShownCell(r, c, row[static_cast<std::size_t>(c)]);
      graphics.DrawCell(r, c, cell.character, cell.foreground, cell.background, cell.attributes);
    }
  }
}

// --- Selecting with the pointer.

CellPoint TerminalScreen::TextCellAt(int x, int y) const {
  return {std::clamp(y * kTextRows / kScreenHeight, 0, kTextRows - 1),
          std::clamp(x / console::kCharWidth, 0, kTextColumns - 1)};
}

bool TerminalScreen::Selected(int row, int column) const {
  if (!selected_) return false;
  const auto [first, last] = std::minmax(anchor_, point_);
  const CellPoint at{row, column};
  return first <= at && at <= last;
}

// The selection's cells are drawn again at the next Render: its rows whole in the live cells
// (the screen may show what the cells no longer hold, as the right half of a line turned double
// width, and a wide character there must not be drawn half), or the whole view.
void TerminalScreen::MarkSelection() {
  if (!selected_) return;
  if (view_ > 0) {
    view_drawn_ = false;
    return;
  }
  const auto [first, last] = std::minmax(anchor_, point_);
  for (int r = first.row; r <= last.row; ++r) cells().Mark(r, 0, kTextColumns);
}

void TerminalScreen::DropSelection() {
  MarkSelection();
  selected_ = false;
}

void TerminalScreen::SelectPress(int x, int y, std::uint64_t now_us) {
  if (!ShowsText()) return;
  const CellPoint at = TextCellAt(x, y);
  DropSelection();
  const bool second =
      last_press_ && *last_press_ == at && now_us - last_press_us_ <= kDoubleClickMicros;
  last_press_ = second ? std::nullopt : std::optional<CellPoint>(at);  // a third starts anew
  last_press_us_ = now_us;
  selecting_ = true;
  word_selected_ = second;
  if (second) {
    const auto [first, last] = WordAround(ShownRow(at.row), at.column);
    anchor_ = {at.row, first};
    point_ = {at.row, last};
    selected_ = true;
    MarkSelection();
  } else {
    anchor_ = point_ = at;
  }
  Render();
}

void TerminalScreen::SelectDrag(int x, int y) {
  if (!selecting_ || word_selected_) return;
  const CellPoint at = TextCellAt(x, y);
  if (selected_ ? at == point_ : at == anchor_) return;
  MarkSelection();
  point_ = at;
  selected_ = true;
  MarkSelection();
  Render();
}

void TerminalScreen::SelectRelease() {
  if (!selecting_) return;
  selecting_ = false;
  if (!selected_) return;  // a click, no drag
  const auto [first, last] = std::minmax(anchor_, point_);
  target_.TextSelected(SelectedText(first, last, [this](int row) { return ShownRow(row); }));
}

void TerminalScreen::CheckSelection() {
  if (!selected_ || view_ > 0) return;
  const TerminalCells& shown = cells();
  bool changed = shown.screen_scroll() > 0;
  if (!changed)
    shown.ForEachChanged([&](int row, int column, const TerminalCell&) {
      changed = changed || Selected(row, column);
    });
  if (!changed) return;
  // A scroll moves the reversed cells with the text: the whole screen is drawn again.
  if (shown.screen_scroll() > 0) cells().MarkAll();
  DropSelection();
}

}  // namespace bevel::terminal
