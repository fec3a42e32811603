// What a command prints, made safe for the terminal library behind it. The escape-sequence
// grammar is parsed here the way the library parses it, in states that survive chunk boundaries,
// and only what the library is known to handle soundly reaches it, each sequence whole and in a
// canonical form: no more parameters than it has room for, numbers it cannot overflow on, text
// as complete and valid UTF-8, the repeat and status requests it gets wrong answered here. What the
// library does not know is done here too: dim and concealed text, and the column mode switch.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace bevel::terminal {

class TerminalFilter {
 public:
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
    // The bytes just passed switch screens (modes 47, 1047 and 1049) or restore the saved
    // cursor (DECRC, or leaving mode 1048), and nothing after them has been passed yet: the
    // terminal may take another size here, and the library puts a restored cursor back where it
    // was saved, which may be past the last row of a terminal that has shrunk since.
    virtual void CursorOrScreenChanged() = 0;
    // The window title the program set (OSC 0 or 2), decoded.
    virtual void Title(std::string_view /*title*/) {}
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
  // The library rescans a character's whole stack of combining marks for each run of text that
  // adds to it, and its cells keep five at most; more on one character are dropped.
  static constexpr int kMaxMarks = 5;

  void Feed(std::span<const char> bytes, Sink& sink);

  // The terminal's height, for passing over text that scrolls off the screen unseen (0: none is
  // passed over). See SkipScrolledOff.
  void set_rows(int rows) { rows_ = rows; }

 private:
  enum class State { Ground, Escape, Csi, CsiIgnore, String, StringEscape };
  enum class CsiPhase { Leader, Parameters, Intermediates };
  enum class StringKind { Dcs, Dropped };
  struct Parameter {
    int value = 0;
    bool present = false;
    bool sub = false;  // followed by ':' rather than ';'
  };

  std::size_t SkipScrolledOff(std::span<const char> bytes, std::size_t at, std::size_t& looked_to);
  void Step(unsigned char c);
  void Text(unsigned char c);
  void EscapeByte(unsigned char c);
  void CsiByte(unsigned char c);
  void FinishCsi(unsigned char final_byte);
  // Whether the CSI sequence being finished leaves plain text landing as it did.
  bool KeepsLayout(int count, unsigned char final_byte) const;
  void Repeat(int count);
  void SelectRendition(int count);
  void SetModes(int count, unsigned char final_byte);
  void SetRendition(bool dim, bool concealed);
  void Changed();
  void FinishString();
  void BeginString(StringKind kind);
  void BeginEscape();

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
  // The last character printed, for REP, and whether it is a combining mark.
  std::string last_glyph_;
  bool last_glyph_mark_ = false;
  // Combining marks passed since the last character that is none.
  int marks_ = 0;

  // ESC sequences: how many intermediate bytes, and the first.
  int escape_intermediates_ = 0;
  char escape_intermediate_ = 0;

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

  // The renditions kept here, and those saved with the cursor (DECSC).
  bool dim_ = false, concealed_ = false;
  bool saved_dim_ = false, saved_concealed_ = false;
  // Left and right margins are in use (DECLRMM): the column mode switch resets them.
  bool left_right_margins_ = false;
  // Rows of the terminal, and whether it is still laid out as at its start as far as plain text
  // goes: the whole screen scrolls, lines wrap, text overwrites, a line feed only moves down,
  // G0 prints ASCII. Anything that could change that (a mode, a scrolling region, a character
  // set, any ESC sequence but CSI) ends it for good.
  int rows_ = 0;
  bool plain_layout_ = true;
};

}  // namespace bevel::terminal
