#include "terminal/terminal_filter.hpp"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "console/console_font.hpp"
#include "console/utf8.hpp"
#include "terminal/terminal_colours.hpp"

namespace bevel::terminal {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// A character a set leaves undefined, as xterm shows it.
constexpr char16_t kUndefined = 0x2E2E;

bool IsIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool IsFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool Printable(char c) {
  return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
}

// The status requests (DECRQSS) the library answers correctly: SGR, DECSTBM, DECSLRM, DECSCUSR
// and DECSCA.
bool LibraryAnswers(std::string_view request) {
  return request == "m" || request == "r" || request == "s" || request == " q" || request == "\"q";
}

// The characters of the sets for 0x21 to 0x7E, where they differ from ASCII.
// clang-format off
constexpr char16_t kDecGraphics[] = {  // from 0x5F
    0x0020, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};
constexpr char16_t kDecTechnical[] = {  // from 0x21
    0x23B7, 0x250C, 0x2500, 0x2320, 0x2321, 0x2502, 0x23A1, 0x23A3, 0x23A4, 0x23A6, 0x23A7,
    0x23A9, 0x23AB, 0x23AD, 0x23A8, 0x23AC, kUndefined, kUndefined, kUndefined, kUndefined,
    kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, kUndefined, 0x2264,
    0x2260, 0x2265, 0x222B, 0x2234, 0x221D, 0x221E, 0x00F7, 0x0394, 0x2207, 0x03A6, 0x0393,
    0x223C, 0x2243, 0x0398, 0x00D7, 0x039B, 0x21D4, 0x21D2, 0x2261, 0x03A0, 0x03A8, kUndefined,
    0x03A3, kUndefined, kUndefined, 0x221A, 0x03A9, 0x039E, 0x03A5, 0x2282, 0x2283, 0x2229,
    0x222A, 0x2227, 0x2228, 0x00AC, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03B8, 0x03BA, 0x03BB, kUndefined, 0x03BD, 0x2202, 0x03C0, 0x03C8, 0x03C1,
    0x03C3, 0x03C4, kUndefined, 0x0192, 0x03C9, 0x03BE, 0x03C5, 0x03B6, 0x2190, 0x2191, 0x2192,
    0x2193,
};
// clang-format on
static_assert(std::size(kDecGraphics) == 0x7F - 0x5F && std::size(kDecTechnical) == 0x7F - 0x21);

// DEC's supplemental set is Latin-1's upper half but for these.
char32_t DecSupplemental(unsigned char c) {
  switch (c) {
    case 0x28:
      return 0x00A4;
    case 0x57:
      return 0x0152;
    case 0x5D:
      return 0x0178;
    case 0x77:
      return 0x0153;
    case 0x7D:
      return 0x00FF;
    case 0x24:
    case 0x26:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x2F:
    case 0x34:
    case 0x38:
    case 0x3E:
    case 0x50:
    case 0x5E:
    case 0x70:
    case 0x7E:
      return kUndefined;
    default:
      return c + 0x80u;
  }
}

// A colour's components as xterm reports them: 16 bits each, the 8-bit value twice.
std::string RgbSpec(std::uint8_t vga_colour) {
  const Rgb rgb = StandardColourRgb(vga_colour);
  char text[32];
  std::snprintf(text, sizeof text, "rgb:%04x/%04x/%04x", rgb.red * 257u, rgb.green * 257u,
                rgb.blue * 257u);
  return text;
}

// Text as UTF-8, each malformed byte as U+FFFD and C0 and C1 controls dropped; a character cut
// short at the end is dropped.
std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
      ++i;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    int have = length == 0 ? 0 : 1;
    while (have > 0 && have < length && i + static_cast<std::size_t>(have) < bytes.size()) {
      const unsigned char next = byte(i + static_cast<std::size_t>(have));
      if (next < (have == 1 ? low : 0x80) || next > (have == 1 ? high : 0xBF)) break;
      ++have;
    }
    if (length > 0 && have == length) {
      const bool c1 = length == 2 && c == 0xC2 && byte(i + 1) < 0xA0;
      if (!c1) out.append(bytes.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else if (length > 0 && i + static_cast<std::size_t>(have) == bytes.size()) {
      break;  // cut short
    } else {
      out += kReplacementCharacter;
      i += static_cast<std::size_t>(std::max(have, 1));
    }
  }
  return out;
}

}  // namespace

void TerminalFilter::set_size(int rows, int columns) {
  if (rows != rows_ || columns != columns_) {
    region_top_ = 0;
    region_bottom_ = -1;
    left_margin_ = 0;
    right_margin_ = -1;
  }
  rows_ = rows;
  columns_ = std::max(columns, 1);
}

void TerminalFilter::Feed(std::span<const char> bytes, Sink& sink) {
  sink_ = &sink;
  std::size_t looked_to = 0;  // text before this was found too short to pass over
  for (std::size_t i = 0; i < bytes.size();) {
    if (state_ == State::Ground && pending_needed_ == 0 && i >= looked_to && plain_layout_ &&
        rows_ > 0 && (Printable(bytes[i]) || bytes[i] == '\r')) {
      i = SkipScrolledOff(bytes, i, looked_to);
      if (i == bytes.size()) break;
    }
    if (state_ == State::Ground && pending_needed_ == 0 && Printable(bytes[i]) &&
        single_shift_ < 0 &&
        charsets_.g[static_cast<std::size_t>(charsets_.left)] == Charset::Ascii) {
      // A run of printable ASCII, the bulk of most output, goes as it is.
      const std::size_t room = kPieceBytes > out_.size() ? kPieceBytes - out_.size() : 1;
      const std::size_t limit = std::min(bytes.size(), i + room);
      std::size_t end = i + 1;
      while (end < limit && Printable(bytes[end])) ++end;
      out_.append(bytes.data() + i, end - i);
      last_glyph_.assign(1, bytes[end - 1]);
      marks_ = 0;
      i = end;
      if (out_.size() >= kPieceBytes) Flush();
      continue;
    }
    Step(static_cast<unsigned char>(bytes[i++]));
  }
  Flush();
  sink_ = nullptr;
}

// Text that is only printable ASCII and CR LF pairs, on a terminal laid out as at its start, only
// writes rows and scrolls the whole screen. Once 2 x rows more line ends follow the end of a
// line, whatever was on the screen there has scrolled off: of those line ends at most rows - 1
// move the cursor down to the last row, so at least rows of them scroll, each bringing in a blank
// row in the pen's colours (which such text cannot change). As many more as the scrollback keeps
// scroll it off that too. The screen, the scrollback and the cursor then depend on the text after
// that line end alone, whatever came before. So the text before is not passed on. The part kept
// holds a printable character, so that REP and combining marks after it see the same last
// character either way. Returns where the text to pass on begins; sets `looked_to` past the text
// looked at, so that it is looked at once.
std::size_t TerminalFilter::SkipScrolledOff(std::span<const char> bytes, std::size_t at,
                                            std::size_t& looked_to) {
  // The run of such text from `at`, and its line ends.
  std::size_t end = at;
  std::size_t line_ends = 0;
  while (end < bytes.size()) {
    if (Printable(bytes[end])) {
      ++end;
    } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      end += 2;
      ++line_ends;
    } else {
      break;
    }
  }
  looked_to = end;
  const std::size_t kept_line_ends =
      2 * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(scrollback_);
  if (line_ends <= kept_line_ends) return at;
  // Just after line end number (line_ends - kept_line_ends).
  std::size_t cut = at;
  for (std::size_t passed = 0; passed < line_ends - kept_line_ends; ++cut)
    if (bytes[cut] == '\n') ++passed;
  bool printable_kept = false;
  for (std::size_t i = cut; i < end && !printable_kept; ++i) printable_kept = Printable(bytes[i]);
  return printable_kept ? cut : at;
}

void TerminalFilter::Step(unsigned char c) {
  if (c == 0x00 || c == 0x7F) return;  // ignored wherever they come, as the library does
  // A character cut short by anything but its next byte is not one.
  if (pending_needed_ > 0 && !(c >= 0x80 && c <= 0xBF)) {
    DropPendingCharacter();
    Replacement();
  }
  if (c == 0x18 || c == 0x1A) {  // CAN and SUB cancel a sequence
    state_ = State::Ground;
    last_glyph_.clear();
    return;
  }
  if (c == kEscape) {
    if (state_ == State::String) {
      state_ = State::StringEscape;
      return;
    }
    BeginEscape();
    return;
  }
  if (state_ == State::String || state_ == State::StringEscape) {
    if (c == 0x07 || (state_ == State::StringEscape && c == '\\')) {
      state_ = State::Ground;
      FinishString(c == 0x07);
      return;
    }
    if (state_ == State::String) {
      // Controls inside a string are ignored; the rest is its text.
      const std::size_t most =
          string_kind_ == StringKind::Osc ? kMaxCommandString : kMaxControlString;
      if (c >= 0x20) {
        if (string_.size() < most)
          string_ += static_cast<char>(c);
        else
          string_overflow_ = true;
      }
      return;
    }
    // ESC and something other than '\' abandon the string and begin an escape sequence.
    BeginEscape();
  }
  if (c < 0x20) {
    // C0 controls act at once, also in the middle of a sequence, as in the library. SO and SI
    // shift the character sets, which are kept here.
    plain_layout_ = plain_layout_ && c != 0x0E && c != 0x0F;
    last_glyph_.clear();  // REP repeats only a character just printed
    if (c == 0x0E || c == 0x0F) {
      charsets_.left = c == 0x0E ? 1 : 0;
      return;
    }
    const char control = static_cast<char>(c);
    Unit(std::string_view(&control, 1));
    return;
  }
  switch (state_) {
    case State::Ground:
      Text(c);
      return;
    case State::Escape:
      EscapeByte(c);
      return;
    case State::Csi:
      CsiByte(c);
      return;
    case State::CsiIgnore:
      if (IsFinal(c)) {
        state_ = State::Ground;
        last_glyph_.clear();
      }
      return;
    case State::String:
    case State::StringEscape:
      return;
  }
}

void TerminalFilter::Text(unsigned char c) {
  if (c < 0x80) {
    const int set = single_shift_ >= 0 ? single_shift_ : charsets_.left;
    single_shift_ = -1;
    char32_t code = c;
    switch (charsets_.g[static_cast<std::size_t>(set)]) {
      case Charset::Ascii:
        break;
      case Charset::DecGraphics:
        if (c >= 0x5F) code = kDecGraphics[c - 0x5F];
        break;
      case Charset::Latin1:
        if (c > 0x20) code = c + 0x80u;
        break;
      case Charset::DecSupplemental:
        if (c > 0x20) code = DecSupplemental(c);
        break;
      case Charset::DecTechnical:
        if (c > 0x20) code = kDecTechnical[c - 0x21];
        break;
    }
    std::string glyph;
    console::AppendUtf8(glyph, code);
    Glyph(glyph);
    return;
  }
  single_shift_ = -1;
  if (pending_needed_ > 0) {  // a continuation byte: the only kind that gets here
    if (pending_length_ == 1 && (c < second_low_ || c > second_high_)) {
      DropPendingCharacter();
      Replacement();  // the character begun
      Replacement();  // and this byte, which continues nothing
      return;
    }
    pending_[static_cast<std::size_t>(pending_length_++)] = static_cast<char>(c);
    if (pending_length_ < pending_needed_) return;
    const auto byte = [this](int i) {
      return static_cast<unsigned>(
          static_cast<unsigned char>(pending_[static_cast<std::size_t>(i)]));
    };
    const std::string_view character(pending_.data(), static_cast<std::size_t>(pending_length_));
    // U+0080..U+009F are C1 controls. The library would print them with a width of -1 and walk
    // the cursor off the left edge, so they go.
    const bool c1_control = pending_length_ == 2 && byte(0) == 0xC2 && byte(1) < 0xA0;
    char32_t code = byte(0) & (0x7Fu >> pending_length_);
    for (int i = 1; i < pending_length_; ++i) code = code << 6 | (byte(i) & 0x3F);
    pending_needed_ = 0;
    pending_length_ = 0;
    if (!c1_control) Glyph(character, sink_->Combines(code));
    return;
  }
  // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF.
  int needed = 0;
  second_low_ = 0x80;
  second_high_ = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    needed = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    needed = 3;
    if (c == 0xE0) second_low_ = 0xA0;
    if (c == 0xED) second_high_ = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    needed = 4;
    if (c == 0xF0) second_low_ = 0x90;
    if (c == 0xF4) second_high_ = 0x8F;
  }
  if (needed == 0) {
    Replacement();  // a byte that begins no character
    return;
  }
  pending_[0] = static_cast<char>(c);
  pending_length_ = 1;
  pending_needed_ = needed;
}

void TerminalFilter::BeginEscape() {
  state_ = State::Escape;
  escape_intermediates_ = 0;
  escape_intermediate_ = 0;
  escape_second_intermediate_ = 0;
}

void TerminalFilter::EscapeByte(unsigned char c) {
  if (IsIntermediate(c)) {
    if (escape_intermediates_ == 0) escape_intermediate_ = static_cast<char>(c);
    if (escape_intermediates_ == 1) escape_second_intermediate_ = static_cast<char>(c);
    escape_intermediates_ = std::min(escape_intermediates_ + 1, 3);
    return;
  }
  if (c >= 0x80) return;  // the library ignores these here and stays in the sequence
  // The library opens a CSI, OSC or DCS on '[', ']' or 'P' whatever intermediates came first.
  if (c == '[') {
    state_ = State::Csi;
    phase_ = CsiPhase::Leader;
    leaders_ = 0;
    leader_ = 0;
    csi_intermediates_ = 0;
    csi_intermediate_ = 0;
    parameters_[0] = Parameter{};
    parameter_count_ = 1;
    return;
  }
  if (c == 'P') {
    BeginString(StringKind::Dcs);
    return;
  }
  // OSC is taken here (titles, colour requests); SOS, PM and APC (which the library would print
  // as text) are read to their end and dropped.
  if (c == ']') {
    BeginString(StringKind::Osc);
    return;
  }
  if (escape_intermediates_ == 0 && (c == 'X' || c == '^' || c == '_')) {
    BeginString(StringKind::Dropped);
    return;
  }
  state_ = State::Ground;
  last_glyph_.clear();
  plain_layout_ = false;
  const char first = escape_intermediate_;
  // Designations of the character sets: ( ) * + for G0 to G3 of 94 characters, - . / for G1 to
  // G3 of 96, with a second intermediate for some sets (ESC ( % 5).
  if (escape_intermediates_ >= 1 && escape_intermediates_ <= 2 &&
      std::string_view("()*+-./").find(first) != std::string_view::npos) {
    const std::size_t at = std::string_view("()*+-./").find(first);
    const bool ninety_six = at >= 4;
    const int set = ninety_six ? static_cast<int>(at) - 3 : static_cast<int>(at);
    Designate(set,
              escape_intermediates_ == 2 && escape_second_intermediate_ == '%' && c == '5' ? '<'
              : escape_intermediates_ == 2                                                 ? 0
                                                                                           : c,
              ninety_six);
    return;
  }
  if (escape_intermediates_ > 1) return;  // the library acts on none of these
  if (escape_intermediates_ == 1 && first == ' ') {
    if (c == 'G') eight_bit_controls_ = true;
    if (c == 'F') eight_bit_controls_ = false;
  }
  if (escape_intermediates_ == 0) {
    switch (c) {
      case 'c':
        FullReset();
        return;
      case '7':
        SaveCursor();
        return;
      case '8':
        RestoreCursor();
        return;
      case 'N':  // SS2, SS3: the next character from G2 or G3
      case 'O':
        single_shift_ = c == 'N' ? 2 : 3;
        return;
      case 'n':  // LS2, LS3
      case 'o':
        charsets_.left = c == 'n' ? 2 : 3;
        return;
      case '~':  // LS1R, LS2R, LS3R: GR has no meaning in UTF-8
      case '}':
      case '|':
        return;
      case '=':
      case '>':
        application_keypad_ = c == '=';
        break;
      default:
        break;
    }
  }
  std::string sequence(1, static_cast<char>(kEscape));
  if (escape_intermediates_ == 1) sequence += first;
  sequence += static_cast<char>(c);
  Unit(sequence);
}

void TerminalFilter::Designate(int set, unsigned char final_byte, bool ninety_six) {
  Charset charset = Charset::Ascii;
  if (ninety_six) {
    if (final_byte != 'A') return;  // the only 96-character set kept here: Latin-1's upper half
    charset = Charset::Latin1;
  } else if (final_byte == '0') {
    charset = Charset::DecGraphics;
  } else if (final_byte == 'A') {
    // The British set, which xterm takes as Latin-1's upper half while national sets are off.
    charset = Charset::Latin1;
  } else if (final_byte == '<') {
    charset = Charset::DecSupplemental;
  } else if (final_byte == '>') {
    charset = Charset::DecTechnical;
  }
  // Anything else (the national sets, DEC's alternate sets) is ASCII with national sets off.
  charsets_.g[static_cast<std::size_t>(set)] = charset;
}

void TerminalFilter::CsiByte(unsigned char c) {
  if (phase_ == CsiPhase::Leader && c >= 0x3C && c <= 0x3F) {
    ++leaders_;
    leaders_ = std::min(leaders_, 2);
    leader_ = static_cast<char>(c);
    return;
  }
  if (phase_ != CsiPhase::Intermediates) {
    phase_ = CsiPhase::Parameters;
    if (c >= '0' && c <= '9') {
      if (parameter_count_ <= kMaxParameters) {
        Parameter& p = parameters_[static_cast<std::size_t>(parameter_count_ - 1)];
        p.present = true;
        p.value = std::min(p.value * 10 + (c - '0'), kMaxParameterValue);
      }
      return;
    }
    if (c == ';' || c == ':') {
      if (parameter_count_ <= kMaxParameters)
        parameters_[static_cast<std::size_t>(parameter_count_ - 1)].sub = c == ':';
      if (parameter_count_ <= kMaxParameters) {
        ++parameter_count_;
        if (parameter_count_ <= kMaxParameters)
          parameters_[static_cast<std::size_t>(parameter_count_ - 1)] = Parameter{};
      }
      return;
    }
  }
  if (IsIntermediate(c)) {
    phase_ = CsiPhase::Intermediates;
    if (csi_intermediates_++ == 0) csi_intermediate_ = static_cast<char>(c);
    csi_intermediates_ = std::min(csi_intermediates_, 2);
    return;
  }
  if (IsFinal(c)) {
    state_ = State::Ground;
    FinishCsi(c);
    return;
  }
  // A parameter byte out of place, or a byte that has no place in a sequence: the sequence is
  // read to its end and dropped.
  state_ = State::CsiIgnore;
}

bool TerminalFilter::KeepsLayout(int count, unsigned char final_byte) const {
  const auto values_are_none_of = [&](std::initializer_list<int> layout_modes) {
    for (int i = 0; i < count; ++i) {
      const Parameter& p = parameters_[static_cast<std::size_t>(i)];
      if (!p.present) continue;
      for (const int mode : layout_modes)
        if (p.value == mode) return false;
    }
    return true;
  };
  if (csi_intermediates_ != 0) return false;
  const auto final_char = static_cast<char>(final_byte);
  if (leaders_ == 0) {
    // Moving the cursor, erasing, inserting and deleting, colours and reports, the window
    // reports (which are answered here and do nothing else), and the modes but insertion (4) and
    // new line (20).
    if (std::string_view("@ABCDEFGHJKLMPXZabcdefgmnt`").find(final_char) != std::string_view::npos)
      return true;
    return (final_char == 'h' || final_char == 'l') && values_are_none_of({4, 20});
  }
  if (leader_ == '?') {
    // The private modes but those that move text or switch screens: the column mode, origin,
    // wrapping, the margins and the alternate screens. Bracketed paste, the cursor and keypad
    // modes, the cursor's look and the mouse leave it as it is.
    if (final_char == 'h' || final_char == 'l')
      return values_are_none_of({3, 6, 7, 45, 47, 69, 1047, 1048, 1049});
    return final_char == 'J' || final_char == 'K' || final_char == 'n';  // erasing, reports
  }
  // Requests and keyboard settings (CSI > c, CSI > 4;1 m, CSI = c, ...).
  return leader_ == '>' || leader_ == '=' || leader_ == '<';
}

int TerminalFilter::Value(int i, int fallback) const {
  if (i >= std::min(parameter_count_, kMaxParameters)) return fallback;
  const Parameter& p = parameters_[static_cast<std::size_t>(i)];
  return p.present ? p.value : fallback;
}

std::string TerminalFilter::Sequence(int count, unsigned char final_byte) const {
  std::string sequence = "\x1b[";
  if (leaders_ == 1) sequence += leader_;
  for (int i = 0; i < count; ++i) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    if (p.present) sequence += std::to_string(p.value);
    // The last one continues into nothing, whatever followed it.
    if (i + 1 < count) sequence += p.sub ? ':' : ';';
  }
  if (csi_intermediates_ == 1) sequence += csi_intermediate_;
  sequence += static_cast<char>(final_byte);
  return sequence;
}

void TerminalFilter::FinishCsi(unsigned char final_byte) {
  const std::string last = std::move(last_glyph_);  // REP repeats only what came just before
  last_glyph_.clear();
  if (leaders_ > 1 || csi_intermediates_ > 1) return;  // the library acts on none of these
  const int count = std::min(parameter_count_, kMaxParameters);  // the rest are dropped
  // Anything that may change how plain text lands ends the passing over of what scrolls off.
  if (!KeepsLayout(count, final_byte)) plain_layout_ = false;
  const char leader = leaders_ == 1 ? leader_ : 0;
  const char intermediate = csi_intermediates_ == 1 ? csi_intermediate_ : 0;
  const auto is = [&](char l, char i, char f) {
    return leader == l && intermediate == i && final_byte == static_cast<unsigned char>(f);
  };
  if (is(0, 0, 'b')) {
    last_glyph_ = last;
    Repeat(Value(0, 0));
    last_glyph_.clear();
    return;
  }
  if (is(0, 0, 'm')) return SelectRendition(count);
  if (is(0, 0, 'r')) return ScrollRegion();
  if (is(0, 0, 's')) return left_right_margins_ ? SideMargins() : SaveCursor();
  if (is(0, 0, 'u')) return RestoreCursor();
  if ((is(0, 0, 'n') || is('?', 0, 'n')) && Value(0, 0) == 6) return ReportCursor(leader == '?');
  if (is(0, 0, 't')) return ReportWindow();
  if (is(0, 0, 'h') || is(0, 0, 'l')) return SetAnsiModes(count, final_byte);
  if (is('?', 0, 'h') || is('?', 0, 'l')) return SetModes(count, final_byte);
  if (is('?', '$', 'p')) return ReportModes(count);
  if (is(0, '!', 'p')) return SoftReset();
  if (is(0, ' ', '@') || is(0, ' ', 'A')) return ScrollColumns(Value(0, 1), final_byte == '@');
  if (is('>', 0, 'q')) {
    if (Value(0, 0) != 0) return;
    Flush();  // its answers to what came before go first
    sink_->Reply(Dcs() + ">|Bevel(" BEVEL_VERSION ")" + St());
    return;
  }
  if (is(0, '"', 'q')) protected_cells_ = Value(0, 0) == 1;
  Unit(Sequence(count, final_byte));
}

void TerminalFilter::Repeat(int count) {
  // The library loops for ever repeating a character of no width (or none at all) and runs past
  // the row with a wide one, so REP becomes the character itself, printed again as xterm does.
  // Only a character printed just before is repeated, without the marks on it.
  if (last_glyph_.empty()) return;
  count = std::clamp(count, 1, kMaxRepeat);
  const std::string glyph = last_glyph_;
  for (int i = 0; i < count; ++i) Glyph(glyph);
}

bool TerminalFilter::ReadColour(int at, int count, int& used, Colour& colour) const {
  // As xterm reads them. The form with colons holds its numbers in one parameter: 38:5:N, and
  // 38:2:R:G:B or, with a colour space first, 38:2:S:R:G:B; empty numbers are 0. The form with
  // semicolons takes the parameters that follow: 38;5;N and 38;2;R;G;B, where an empty one makes
  // the colour void and the ones past the end are 0. A number past 255 makes it void too.
  const auto parameter = [this](int i) -> const Parameter& {
    return parameters_[static_cast<std::size_t>(i)];
  };
  // The sub-parameters of the parameter at `i`: [i + 1, end).
  const auto group_end = [&](int i) {
    int end = i + 1;
    while (end < count && parameter(end - 1).sub) ++end;
    return end;
  };
  const auto read_group = [&](int first, int end) {  // first: the space's selector
    const int n = end - first;
    const auto number = [&](int i) { return parameter(i).present ? parameter(i).value : 0; };
    const int selector = number(first);
    if (selector == 5 && n >= 2) {
      if (number(first + 1) > 255) return false;
      colour = {Colour::Kind::Indexed, static_cast<std::uint8_t>(number(first + 1)), 0, 0, 0};
      return true;
    }
    if (selector == 2 && n >= 4) {
      const int r = first + (n >= 5 ? 2 : 1);
      if (number(r) > 255 || number(r + 1) > 255 || number(r + 2) > 255) return false;
      colour = {Colour::Kind::Rgb, 0, static_cast<std::uint8_t>(number(r)),
                static_cast<std::uint8_t>(number(r + 1)), static_cast<std::uint8_t>(number(r + 2))};
      return true;
    }
    return false;
  };
  if (parameter(at).sub) {
    const int end = group_end(at);
    used = end - at;
    return read_group(at + 1, end);
  }
  if (at + 1 >= count) {
    used = 1;
    return false;
  }
  if (parameter(at + 1).sub) {
    const int end = group_end(at + 1);
    used = end - at;
    return read_group(at + 1, end);
  }
  const int selector = parameter(at + 1).present ? parameter(at + 1).value : 0;
  const int wanted = selector == 5 ? 1 : selector == 2 ? 3 : 0;
  used = std::min(2 + wanted, count - at);
  if (wanted == 0) return false;
  std::array<int, 3> numbers{};
  for (int k = 0; k < wanted; ++k) {
    const int i = at + 2 + k;
    if (i >= count) continue;  // past the end: 0
    if (!parameter(i).present || parameter(i).value > 255) return false;
    numbers[static_cast<std::size_t>(k)] = parameter(i).value;
  }
  if (selector == 5)
    colour = {Colour::Kind::Indexed, static_cast<std::uint8_t>(numbers[0]), 0, 0, 0};
  else
    colour = {Colour::Kind::Rgb, 0, static_cast<std::uint8_t>(numbers[0]),
              static_cast<std::uint8_t>(numbers[1]), static_cast<std::uint8_t>(numbers[2])};
  return true;
}

void TerminalFilter::ApplyRendition(int value, Pen& pen) const {
  const auto indexed = [](int index) {
    return Colour{Colour::Kind::Indexed, static_cast<std::uint8_t>(index), 0, 0, 0};
  };
  switch (value) {
    case 0:
      pen = Pen{};
      return;
    case 1:
      pen.bold = true;
      return;
    case 2:
      pen.dim = true;
      return;
    case 3:
      pen.italic = true;
      return;
    case 4:
      pen.underline = 1;
      return;
    case 5:
    case 6:
      pen.blink = true;
      return;
    case 7:
      pen.reverse = true;
      return;
    case 8:
      pen.concealed = true;
      return;
    case 9:
      pen.strike = true;
      return;
    case 21:
      pen.underline = 2;
      return;
    case 22:
      pen.bold = pen.dim = false;
      return;
    case 23:
      pen.italic = false;
      return;
    case 24:
      pen.underline = 0;
      return;
    case 25:
      pen.blink = false;
      return;
    case 27:
      pen.reverse = false;
      return;
    case 28:
      pen.concealed = false;
      return;
    case 29:
      pen.strike = false;
      return;
    case 39:
      pen.foreground = Colour{};
      return;
    case 49:
      pen.background = Colour{};
      return;
    default:
      break;
  }
  if (value >= 30 && value <= 37) pen.foreground = indexed(value - 30);
  if (value >= 40 && value <= 47) pen.background = indexed(value - 40);
  if (value >= 90 && value <= 97) pen.foreground = indexed(value - 90 + 8);
  if (value >= 100 && value <= 107) pen.background = indexed(value - 100 + 8);
}

std::string TerminalFilter::RenditionOf(const Pen& pen) const {
  std::string sgr = "\x1b[0";
  if (pen.bold) sgr += ";1";
  if (pen.dim) sgr += ";2";
  if (pen.italic) sgr += ";3";
  if (pen.underline == 1) sgr += ";4";
  if (pen.underline == 2) sgr += ";21";
  if (pen.underline == 3) sgr += ";4:3";
  if (pen.blink) sgr += ";5";
  if (pen.reverse) sgr += ";7";
  if (pen.concealed) sgr += ";8";
  if (pen.strike) sgr += ";9";
  const auto colour = [&](int introducer, const Colour& c) {
    if (c.kind == Colour::Kind::Indexed)
      sgr += ";" + std::to_string(introducer) + ";5;" + std::to_string(c.index);
    if (c.kind == Colour::Kind::Rgb)
      sgr += ";" + std::to_string(introducer) + ";2;" + std::to_string(c.red) + ";" +
             std::to_string(c.green) + ";" + std::to_string(c.blue);
  };
  colour(38, pen.foreground);
  colour(48, pen.background);
  return sgr + "m";
}

void TerminalFilter::SelectRendition(int count) {
  // Each parameter with its sub-parameters is an item. Colours are read as xterm reads them and
  // passed in the one form the library reads right (38;5;N, 38;2;R;G;B), or not at all when xterm
  // would take none; every other item goes as it came, so that a colour's numbers are never taken
  // for renditions.
  Pen pen = pen_;
  std::string items;
  int passed = 0;
  const auto add = [&](const std::string& item) {
    if (passed++ > 0) items += ';';
    items += item;
  };
  for (int i = 0; i < count;) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    const int v = p.present ? p.value : 0;
    if (v == 38 || v == 48) {
      int used = 1;
      Colour colour;
      if (ReadColour(i, count, used, colour)) {
        (v == 38 ? pen.foreground : pen.background) = colour;
        if (colour.kind == Colour::Kind::Indexed)
          add(std::to_string(v) + ";5;" + std::to_string(colour.index));
        else
          add(std::to_string(v) + ";2;" + std::to_string(colour.red) + ";" +
              std::to_string(colour.green) + ";" + std::to_string(colour.blue));
      }
      i += used;
      continue;
    }
    int end = i + 1;
    while (end < count && parameters_[static_cast<std::size_t>(end - 1)].sub) ++end;
    if (end - i > 1) {
      // With sub-parameters (4:3, a curly underline): as it came.
      std::string item;
      for (int k = i; k < end; ++k) {
        const Parameter& s = parameters_[static_cast<std::size_t>(k)];
        if (k > i) item += ':';
        if (s.present) item += std::to_string(s.value);
      }
      if (v == 4) {
        const int style = Value(i + 1, 0);
        pen.underline = style == 0 ? 0 : style == 2 ? 2 : style >= 3 ? 3 : 1;
      }
      add(item);
    } else {
      ApplyRendition(v, pen);
      add(v == 6 ? std::string("5") : p.present ? std::to_string(v) : std::string());
    }
    i = end;
  }
  SetRendition(pen.dim, pen.concealed);
  pen_ = pen;
  if (passed > 0) Unit("\x1b[" + items + "m");
}

void TerminalFilter::SetRendition(bool dim, bool concealed) {
  pen_.dim = dim;
  pen_.concealed = concealed;
  if (dim == dim_shown_ && concealed == concealed_shown_) return;
  Flush();  // what came before keeps the rendition it was printed in
  dim_shown_ = dim;
  concealed_shown_ = concealed;
  sink_->Rendition(dim, concealed);
}

void TerminalFilter::SetAnsiModes(int count, unsigned char final_byte) {
  // The library sets only the first of several modes: each goes on its own.
  for (int i = 0; i < count; ++i) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    if (p.present) Unit("\x1b[" + std::to_string(p.value) + static_cast<char>(final_byte));
  }
}

void TerminalFilter::SetModes(int count, unsigned char final_byte) {
  // The library sets only the first of several modes: each goes on its own, in order. The
  // screens and the saved cursor are kept here, as xterm keeps them: 47 switches screens, 1047
  // too and clears the alternate screen on the way back, 1048 saves and restores the cursor, 1049
  // saves it, switches and clears, and restores it on the way back. The library ignores the
  // column mode switch (DECCOLM): the terminal keeps its 80 columns, as one that refuses 132
  // does, but clears the screen, resets the margins and homes the cursor, as the switch does
  // whichever way it goes.
  const bool set = final_byte == 'h';
  bool column_mode = false;
  for (int i = 0; i < count; ++i) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    if (!p.present) continue;
    switch (p.value) {
      case 3:
        column_mode = true;
        continue;
      case 47:
        SwitchScreen(set);
        continue;
      case 1047:
        if (set) {
          SwitchScreen(true);
        } else if (alternate_) {
          ClearWithDefaultColours();
          SwitchScreen(false);
        }
        continue;
      case 1048:
        if (set)
          SaveCursor();
        else
          RestoreCursor();
        continue;
      case 1049:
        if (set) {
          SaveCursor();
          SwitchScreen(true);
          ClearWithDefaultColours();
        } else {
          SwitchScreen(false);
          RestoreCursor();
        }
        continue;
      case 1:
        application_cursor_keys_ = set;
        break;
      case 5:
        reverse_video_ = set;
        break;
      case 6:
        origin_ = set;
        break;
      case 66:
        application_keypad_ = set;
        break;
      case 69:
        // Leaving the side margins forgets them, which the library does not.
        if (!set && left_right_margins_) ResetSideMargins();
        left_right_margins_ = set;
        break;
      default:
        break;
    }
    Unit("\x1b[?" + std::to_string(p.value) + static_cast<char>(final_byte));
  }
  if (!column_mode) return;
  // With left and right margins in use, CSI s sets them (to the whole row) rather than saving
  // the cursor.
  Unit(left_right_margins_ ? "\x1b[r\x1b[s\x1b[H\x1b[2J" : "\x1b[r\x1b[H\x1b[2J");
  region_top_ = left_margin_ = 0;
  region_bottom_ = right_margin_ = -1;
}

void TerminalFilter::ScrollRegion() {
  // As xterm: 0 or nothing is the first or the last row, a bottom past the screen is its last
  // row, and a region of less than two rows is no region: the sequence is ignored.
  const int rows = rows_or_most();
  const int top = std::max(Value(0, 1), 1);
  const int bottom = std::min(Value(1, 0) == 0 ? rows : Value(1, 0), rows);
  if (top >= bottom) return;
  region_top_ = top - 1;
  region_bottom_ = bottom == rows ? -1 : bottom - 1;
  std::string sequence = "\x1b[";
  if (top > 1) sequence += std::to_string(top);
  if (bottom < rows) sequence += ";" + std::to_string(bottom);
  Unit(sequence + "r");
}

void TerminalFilter::SideMargins() {
  const int left = std::max(Value(0, 1), 1);
  const int right = std::min(Value(1, 0) == 0 ? columns_ : Value(1, 0), columns_);
  if (left >= right) return;
  left_margin_ = left - 1;
  right_margin_ = right == columns_ ? -1 : right - 1;
  std::string sequence = "\x1b[";
  if (left > 1) sequence += std::to_string(left);
  if (right < columns_) sequence += ";" + std::to_string(right);
  Unit(sequence + "s");
}

// The side margins back to the whole row, where the cursor is. CSI s homes it.
void TerminalFilter::ResetSideMargins() {
  if (!SideMarginsSet()) return;
  const Position at = CursorNow();
  Unit("\x1b[s");
  left_margin_ = 0;
  right_margin_ = -1;
  MoveTo(at);
}

// SL and SR, which the library lacks, are its column deletion and insertion (DECDC, DECIC) at the
// scrolling region's top left corner, where the cursor goes and comes back from.
void TerminalFilter::ScrollColumns(int count, bool left) {
  const Position at = CursorNow();
  MoveTo({region_top_, left_right_margins_ ? left_margin_ : 0});
  Unit("\x1b[" + std::to_string(std::max(count, 1)) + (left ? "'~" : "'}"));
  MoveTo(at);
}

void TerminalFilter::SoftReset() {
  // The library's soft reset (DECSTR) leaves what xterm's resets: the side margins, the origin
  // mode, insertion, wrapping, the cursor's visibility, the cursor keys and the keypad; the
  // character sets and the saved cursor are kept here.
  if (left_right_margins_) ResetSideMargins();
  const Position at = CursorNow();
  SetRendition(false, false);
  pen_ = Pen{};
  Unit("\x1b[!p\x1b[?69l\x1b[?6l\x1b[4l\x1b[?7h\x1b[?25h\x1b[?1l\x1b>");
  origin_ = left_right_margins_ = false;
  application_keypad_ = application_cursor_keys_ = false;
  region_top_ = left_margin_ = 0;
  region_bottom_ = right_margin_ = -1;
  MoveTo(at);
  protected_cells_ = false;
  charsets_ = Charsets{};
  single_shift_ = -1;
  saved_[alternate_ ? 1 : 0] = SavedCursor{};
}

void TerminalFilter::FullReset() {
  // The library's full reset does not leave the alternate screen.
  SwitchScreen(false);
  SetRendition(false, false);
  pen_ = Pen{};
  Unit(
      "\x1b"
      "c");
  eight_bit_controls_ = false;
  protected_cells_ = false;
  charsets_ = Charsets{};
  single_shift_ = -1;
  saved_ = {};
  origin_ = left_right_margins_ = reverse_video_ = false;
  application_keypad_ = application_cursor_keys_ = false;
  region_top_ = left_margin_ = 0;
  region_bottom_ = right_margin_ = -1;
}

// DECSC, SCOSC and modes 1048 and 1049: the cursor, the pen, the protection, the origin mode and
// the character sets, in the screen's own place.
void TerminalFilter::SaveCursor() {
  saved_[alternate_ ? 1 : 0] = SavedCursor{CursorNow(), pen_, protected_cells_, origin_, charsets_};
}

// What was saved on this screen, or (nothing saved) the home position in the plain pen.
void TerminalFilter::RestoreCursor() {
  const SavedCursor saved = saved_[alternate_ ? 1 : 0];
  charsets_ = saved.charsets;
  single_shift_ = -1;
  SetRendition(saved.pen.dim, saved.pen.concealed);
  pen_ = saved.pen;
  Unit(RenditionOf(saved.pen));
  if (saved.protected_cells != protected_cells_)
    Unit(saved.protected_cells ? "\x1b[1\"q" : "\x1b[0\"q");
  protected_cells_ = saved.protected_cells;
  if (saved.origin != origin_) Unit(saved.origin ? "\x1b[?6h" : "\x1b[?6l");
  origin_ = saved.origin;
  MoveTo(saved.position);
}

// A cursor position as the library takes it, in the origin mode relative to the margins.
void TerminalFilter::MoveTo(Position position) {
  int row = position.row;
  int column = position.column;
  if (origin_) {
    row -= region_top_;
    if (left_right_margins_) column -= left_margin_;
  }
  Unit("\x1b[" + std::to_string(std::max(row, 0) + 1) + ";" +
       std::to_string(std::clamp(column, 0, columns_ - 1) + 1) + "H");
}

void TerminalFilter::SwitchScreen(bool alternate) {
  if (alternate == alternate_) return;
  Flush();  // up to the switch, and nothing after it, reaches the library first
  alternate_ = alternate;
  sink_->SwitchScreen(alternate);
}

// The alternate screen is cleared in the default colours, whatever the pen, as xterm clears it.
void TerminalFilter::ClearWithDefaultColours() {
  Unit("\x1b[0m\x1b[2J" + RenditionOf(pen_));
}

TerminalFilter::Position TerminalFilter::CursorNow() {
  Flush();
  return sink_->Cursor();
}

// The library answers the cursor position from the screen's top whatever the origin mode.
void TerminalFilter::ReportCursor(bool dec) {
  const Position at = CursorNow();
  int row = at.row + 1;
  int column = at.column + 1;
  if (origin_) {
    row -= region_top_;
    if (left_right_margins_) column -= left_margin_;
  }
  sink_->Reply(Csi() + (dec ? "?" : "") + std::to_string(row) + ";" + std::to_string(column) +
               (dec ? ";1R" : "R"));
}

// The window reports (CSI t) of the size, which the library does not give: the text area in
// cells and in pixels, and a cell in pixels. Whatever else CSI t asks is ignored.
void TerminalFilter::ReportWindow() {
  const int rows = rows_ > 0 ? rows_ : 0;
  std::string reply;
  switch (Value(0, 0)) {
    case 14:
      reply = "4;" + std::to_string(rows * console::kCharHeight) + ";" +
              std::to_string(columns_ * console::kCharWidth);
      break;
    case 16:
      reply =
          "6;" + std::to_string(console::kCharHeight) + ";" + std::to_string(console::kCharWidth);
      break;
    case 18:
    case 19:
      reply =
          (Value(0, 0) == 18 ? "8;" : "9;") + std::to_string(rows) + ";" + std::to_string(columns_);
      break;
    default:
      return;
  }
  Flush();
  sink_->Reply(Csi() + reply + "t");
}

// DECRQM of the screens' modes, which are kept here; the rest the library answers.
void TerminalFilter::ReportModes(int count) {
  const int mode = Value(0, 0);
  if (mode != 47 && mode != 1047 && mode != 1049) {
    Unit(Sequence(count, 'p'));
    return;
  }
  Flush();
  sink_->Reply(Csi() + "?" + std::to_string(mode) + (alternate_ ? ";1$y" : ";2$y"));
}

void TerminalFilter::BeginString(StringKind kind) {
  state_ = State::String;
  string_kind_ = kind;
  string_.clear();
  string_overflow_ = false;
}

void TerminalFilter::FinishString(bool bel) {
  last_glyph_.clear();
  if (string_kind_ == StringKind::Osc) {
    OperatingSystemCommand(string_, bel);
    return;
  }
  if (string_kind_ != StringKind::Dcs || string_overflow_) return;
  // The library takes only status requests (DECRQSS) from a device control string.
  const std::string_view text = string_;
  if (!text.starts_with("$q")) return;
  const std::string_view request = text.substr(2);
  if (LibraryAnswers(request)) {
    // Whole in one write: the library loses a string that is split between writes.
    Unit("\x1bP$q" + std::string(request) + "\x1b\\");
    return;
  }
  // Anything else it would answer from a bad format string; the answer is "not valid".
  Flush();  // its answers to what came before go first
  sink_->Reply(Dcs() + "0$r" + St());
}

// The title (OSC 0, 2) and the colour requests (OSC 4, 10, 11), answered with the colours the
// terminal draws, in xterm's form and with the request's own terminator. The rest is dropped
// (the library only takes titles from it, and shows none).
void TerminalFilter::OperatingSystemCommand(std::string_view text, bool bel) {
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return;
  const std::string_view command = text.substr(0, semicolon);
  std::string_view rest = text.substr(semicolon + 1);
  const std::string osc = eight_bit_controls_ ? "\x9d" : "\x1b]";
  const std::string end = bel ? "\a" : St();
  const auto next = [&rest]() {
    const std::size_t at = rest.find(';');
    const std::string_view item = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return item;
  };
  if (command == "0" || command == "2") {
    Flush();
    sink_->Title(ValidUtf8(rest));
    return;
  }
  if (command == "10" || command == "11") {
    // Each further item is the next dynamic colour's. A light screen swaps the two.
    for (int which = command == "10" ? 10 : 11; !rest.empty() && which <= 11; ++which) {
      if (next() != "?") continue;
      const bool foreground = (which == 10) != reverse_video_;
      Flush();
      sink_->Reply(osc + std::to_string(which) + ";" + RgbSpec(foreground ? 7 : 0) + end);
    }
    return;
  }
  if (command == "4") {
    while (!rest.empty()) {
      const std::string_view number = next();
      const std::string_view asked = next();
      int index = 0;
      bool digits = !number.empty() && number.size() <= 3;
      for (const char c : number) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) index = index * 10 + (c - '0');
      }
      if (!digits || index > 255 || asked != "?") continue;
      Flush();
      sink_->Reply(osc + "4;" + std::to_string(index) + ";" +
                   RgbSpec(StandardColourForXterm(static_cast<std::uint8_t>(index))) + end);
    }
  }
}

void TerminalFilter::Glyph(std::string_view bytes, bool mark) {
  // Counted whatever comes between: controls and sequences that leave the cursor where it is
  // still let the library stack the next mark on the same character.
  if (!mark) {
    last_glyph_.assign(bytes);
    marks_ = 0;
  } else if (marks_ < kMaxMarks) {
    ++marks_;
  } else {
    return;
  }
  Unit(bytes);
}

void TerminalFilter::Replacement() {
  Glyph(kReplacementCharacter);
}

void TerminalFilter::DropPendingCharacter() {
  pending_needed_ = 0;
  pending_length_ = 0;
}

void TerminalFilter::Unit(std::string_view bytes) {
  out_.append(bytes);
  if (out_.size() >= kPieceBytes) Flush();
}

void TerminalFilter::Flush() {
  if (out_.empty()) return;
  sink_->Pass(out_);
  out_.clear();
}

}  // namespace bevel::terminal
