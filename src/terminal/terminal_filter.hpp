// What a command prints, made safe for the terminal library behind it, and made to act as xterm
// acts where the library does not. The escape-sequence grammar is parsed here the way the library
// parses it, in states that survive chunk boundaries, and only what the library is known to
// handle soundly reaches it, each sequence whole and in a canonical form: no more parameters than
// it has room for, numbers it cannot overflow on, colours in the one form it reads right, one
// mode a sequence, text as complete and valid UTF-8. Done here instead of in the library: the
// character sets, the saved cursor (one for each screen, as xterm keeps them), the switch between
// the screens, dim and concealed text, the column mode switch, the repeat, the scrolling of
// columns, and the answers the library gets wrong or does not give (the cursor position in the
// origin mode, colours, sizes, the version, status requests).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bevel::terminal {

class TerminalFilter {
 public:
  // Rows and columns from 0.
  struct Position {
    int row = 0, column = 0;
  };

  // Where the filtered bytes go, in order.
  class Sink {
   public:
    virtual ~Sink() = default;
    // Bytes for the terminal library. Never splits an escape sequence, a control string or a
    // character, and never more than about kPieceBytes at once.
    virtual void Pass(std::string_view bytes) = 0;
    // The terminal's own answer to the program, for a request the library would answer wrongly.
    virtual void Reply(std::string_view bytes) = 0;
    // Whether the library stacks `character` on the character before it as a combining mark.
    virtual bool Combines(char32_t character) = 0;
    // The renditions the library has no attribute for, from here on: dim (SGR 2, 22) and
    // concealed (SGR 8, 28), kept through resets and saved and restored with the cursor.
    virtual void Rendition(bool dim, bool concealed) = 0;
    // Where the library has the cursor once everything passed so far is read.
    virtual Position Cursor() = 0;
    // The program switches to the alternate screen or back to the main one (modes 47, 1047,
    // 1049, a full reset); everything before is passed, nothing after. The terminal may take
    // another size here: set_size is told before anything more is passed.
    virtual void SwitchScreen(bool alternate) = 0;
    // The window title the program set (OSC 0 and 2), as UTF-8.
    virtual void Title(std::string_view title) = 0;
  };

  // The library's parser holds 16 parameters; more overflow it.
  static constexpr int kMaxParameters = 16;
  // Larger numbers overflow the library's arithmetic; none that means anything is larger.
  static constexpr int kMaxParameterValue = 65535;
  // A repeat (REP) prints the last character at most a row's worth of times.
  static constexpr int kMaxRepeat = 80;
  // The library sizes a stack array by what one write holds.
  static constexpr std::size_t kPieceBytes = 4096;
  // A device control string longer than this is no request the library answers.
  static constexpr std::size_t kMaxControlString = 64;
  // An operating system command (a title, colour requests) is read up to this; a longer title is
  // cut at a character's end.
  static constexpr std::size_t kMaxCommandString = 1024;
  // The library rescans a character's whole stack of combining marks for each run of text that
  // adds to it, and its cells keep five at most; more on one character are dropped.
  static constexpr int kMaxMarks = 5;

  void Feed(std::span<const char> bytes, Sink& sink);

  // The terminal's size. A new size resets the scrolling region, as the terminal's resize does.
  // The rows are also what passing over text that scrolls off unseen goes by (0: none is passed
  // over; see SkipScrolledOff).
  void set_size(int rows, int columns);
  // Lines kept above the screen: text is passed over only once it would have scrolled off those
  // too.
  void set_scrollback(int lines) { scrollback_ = std::max(lines, 0); }

  // The key modes the program set: the keypad's (DECKPAM, DECNKM) and the cursor keys' (DECCKM).
  bool application_keypad() const { return application_keypad_; }
  bool application_cursor_keys() const { return application_cursor_keys_; }

 private:
  enum class State { Ground, Escape, Csi, CsiIgnore, String, StringEscape };
  enum class CsiPhase { Leader, Parameters, Intermediates };
  enum class StringKind { Dcs, Osc, Dropped };
  // The character sets a G0 to G3 may hold, as xterm has them with national sets off.
  enum class Charset : std::uint8_t { Ascii, DecGraphics, Latin1, DecSupplemental, DecTechnical };
  struct Parameter {
    int value = 0;
    bool present = false;
    bool sub = false;  // followed by ':' rather than ';'
  };
  // A colour of the pen, as the library is told it.
  struct Colour {
    enum class Kind : std::uint8_t { Default, Indexed, Rgb } kind = Kind::Default;
    std::uint8_t index = 0, red = 0, green = 0, blue = 0;
  };
  // The renditions as the filter has passed them to the library (and dim and concealed, which it
  // keeps itself), so that a restored cursor gets them back.
  struct Pen {
    bool bold = false, dim = false, italic = false, blink = false, reverse = false,
         concealed = false, strike = false;
    int underline = 0;  // the library's: 0 none, 1 single, 2 double, 3 curly
    Colour foreground, background;
  };
  struct Charsets {
    std::array<Charset, 4> g{};
    int left = 0;  // the set in GL: 0 (SI), 1 (SO), 2 (LS2) or 3 (LS3)
  };
  // What DECSC and its kin save, one for each screen.
  struct SavedCursor {
    Position position;
    Pen pen;
    bool protected_cells = false;
    bool origin = false;
    Charsets charsets;
  };

  std::size_t SkipScrolledOff(std::span<const char> bytes, std::size_t at, std::size_t& looked_to);
  void Step(unsigned char c);
  void Text(unsigned char c);
  void EscapeByte(unsigned char c);
  void Designate(int set, unsigned char final_byte, bool ninety_six);
  void CsiByte(unsigned char c);
  void FinishCsi(unsigned char final_byte);
  // Whether the CSI sequence being finished leaves plain text landing as it did.
  bool KeepsLayout(int count, unsigned char final_byte) const;
  // The sequence being finished, with its first `count` parameters.
  std::string Sequence(int count, unsigned char final_byte) const;
  int Value(int i, int fallback) const;
  void Repeat(int count);
  void SelectRendition(int count);
  bool ReadColour(int at, int count, int& used, Colour& colour) const;
  void ApplyRendition(int value, Pen& pen) const;
  std::string RenditionOf(const Pen& pen) const;
  void SetRendition(bool dim, bool concealed);
  void SetAnsiModes(int count, unsigned char final_byte);
  void SetModes(int count, unsigned char final_byte);
  void ScrollRegion();
  void SideMargins();
  void ResetSideMargins();
  void ScrollColumns(int count, bool left);
  void SoftReset();
  void FullReset();
  void SaveCursor();
  void RestoreCursor();
  void MoveTo(Position position);
  void SwitchScreen(bool alternate);
  void ClearWithDefaultColours();
  void ReportCursor(bool dec);
  void ReportWindow();
  void ReportModes(int count);
  void FinishString(bool bel);
  void OperatingSystemCommand(std::string_view text, bool bel);
  void BeginString(StringKind kind);
  void BeginEscape();
  Position CursorNow();
  int Bottom() const { return region_bottom_ >= 0 ? region_bottom_ : rows_or_most() - 1; }
  int Right() const { return right_margin_ >= 0 ? right_margin_ : columns_ - 1; }
  int rows_or_most() const { return rows_ > 0 ? rows_ : kMaxParameterValue; }
  bool SideMarginsSet() const { return left_margin_ != 0 || right_margin_ >= 0; }
  // The reply introducers and terminator in the form the library answers in (see S8C1T).
  std::string Csi() const { return eight_bit_controls_ ? "\x9b" : "\x1b["; }
  std::string Dcs() const { return eight_bit_controls_ ? "\x90" : "\x1bP"; }
  std::string St() const { return eight_bit_controls_ ? "\x9c" : "\x1b\\"; }

  void Glyph(std::string_view bytes, bool mark = false);
  void Replacement();
  void DropPendingCharacter();
  void Unit(std::string_view bytes);
  void Flush();

  Sink* sink_ = nullptr;
  std::string out_;
  State state_ = State::Ground;

  // A UTF-8 character still being read, and the range its second byte must lie in.
  std::array<char, 4> pending_{};
  int pending_length_ = 0;
  int pending_needed_ = 0;
  unsigned char second_low_ = 0x80, second_high_ = 0xBF;
  // The last character printed, for REP, while nothing but characters came after it; combining
  // marks leave it as it is.
  std::string last_glyph_;
  // Combining marks passed since the last character that is none.
  int marks_ = 0;

  // ESC sequences: how many intermediate bytes, and the first two.
  int escape_intermediates_ = 0;
  char escape_intermediate_ = 0, escape_second_intermediate_ = 0;

  // CSI sequences.
  CsiPhase phase_ = CsiPhase::Leader;
  int leaders_ = 0;
  char leader_ = 0;
  int csi_intermediates_ = 0;
  char csi_intermediate_ = 0;
  std::array<Parameter, kMaxParameters> parameters_{};
  int parameter_count_ = 1;  // counted past kMaxParameters, up to one more

  StringKind string_kind_ = StringKind::Dropped;
  std::string string_;
  bool string_overflow_ = false;

  // After S8C1T the library answers with 8-bit controls; the answers given here follow it.
  bool eight_bit_controls_ = false;

  Pen pen_;
  // Dim and concealed as the sink was last told them.
  bool dim_shown_ = false, concealed_shown_ = false;
  bool protected_cells_ = false;  // DECSCA
  bool reverse_video_ = false;    // DECSCNM, which swaps the default colours
  Charsets charsets_;
  int single_shift_ = -1;               // the set SS2 or SS3 picked for the next character
  std::array<SavedCursor, 2> saved_{};  // the main screen's, the alternate screen's
  bool alternate_ = false;
  bool origin_ = false;
  // Left and right margins are in use (DECLRMM): CSI s sets them, the column mode switch resets
  // them.
  bool left_right_margins_ = false;
  bool application_keypad_ = false, application_cursor_keys_ = false;
  // The scrolling region and the side margins, as the library has them; -1: the last row or
  // column, whatever the size.
  int region_top_ = 0, region_bottom_ = -1;
  int left_margin_ = 0, right_margin_ = -1;

  // The size, and whether the terminal is still laid out as at its start as far as plain text
  // goes: the whole screen scrolls, lines wrap, text overwrites, a line feed only moves down,
  // GL holds ASCII. Anything that could change that (a mode, a scrolling region, a character
  // set, any ESC sequence but CSI) ends it for good.
  int rows_ = 0;
  int columns_ = 80;
  int scrollback_ = 0;
  bool plain_layout_ = true;
};

}  // namespace bevel::terminal
