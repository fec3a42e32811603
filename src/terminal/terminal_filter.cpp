#include "terminal/terminal_filter.hpp"

#include <algorithm>
#include <initializer_list>

namespace bevel::terminal {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool IsIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool IsFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The status requests (DECRQSS) the library answers correctly: SGR, DECSTBM, DECSLRM, DECSCUSR
// and DECSCA.
bool LibraryAnswers(std::string_view request) {
  return request == "m" || request == "r" || request == "s" || request == " q" || request == "\"q";
}

}  // namespace

void TerminalFilter::Feed(std::span<const char> bytes, Sink& sink) {
  sink_ = &sink;
  const auto printable = [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  };
  std::size_t looked_to = 0;  // text before this was found too short to pass over
  for (std::size_t i = 0; i < bytes.size();) {
    if (state_ == State::Ground && pending_needed_ == 0 && i >= looked_to && plain_layout_ &&
        rows_ > 0 && (printable(bytes[i]) || bytes[i] == '\r')) {
      i = SkipScrolledOff(bytes, i, looked_to);
      if (i == bytes.size()) break;
    }
    if (state_ == State::Ground && pending_needed_ == 0 && printable(bytes[i])) {
      // A run of printable ASCII, the bulk of most output, goes as it is.
      const std::size_t room = kPieceBytes > out_.size() ? kPieceBytes - out_.size() : 1;
      const std::size_t limit = std::min(bytes.size(), i + room);
      std::size_t end = i + 1;
      while (end < limit && printable(bytes[end])) ++end;
      out_.append(bytes.data() + i, end - i);
      last_glyph_.assign(1, bytes[end - 1]);
      last_glyph_mark_ = false;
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
// row in the pen's colours (which such text cannot change). The screen and the cursor then
// depend on the text after that line end alone, whatever came before. So the text before is not
// passed on. The part kept holds a printable character, so that REP and combining marks after
// it see the same last character either way. Returns where the text to pass on begins; sets
// `looked_to` past the text looked at, so that it is looked at once.
std::size_t TerminalFilter::SkipScrolledOff(std::span<const char> bytes, std::size_t at,
                                            std::size_t& looked_to) {
  const auto printable = [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  };
  // The run of such text from `at`, and its line ends.
  std::size_t end = at;
  std::size_t line_ends = 0;
  while (end < bytes.size()) {
    if (printable(bytes[end])) {
      ++end;
    } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      end += 2;
      ++line_ends;
    } else {
      break;
    }
  }
  looked_to = end;
  const std::size_t kept_line_ends = 2 * static_cast<std::size_t>(rows_);
  if (line_ends <= kept_line_ends) return at;
  // Just after line end number (line_ends - kept_line_ends).
  std::size_t cut = at;
  for (std::size_t passed = 0; passed < line_ends - kept_line_ends; ++cut)
    if (bytes[cut] == '\n') ++passed;
  bool printable_kept = false;
  for (std::size_t i = cut; i < end && !printable_kept; ++i) printable_kept = printable(bytes[i]);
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
      FinishString();
      state_ = State::Ground;
      return;
    }
    if (state_ == State::String) {
      // Controls inside a string are ignored; the rest is its text.
      if (c >= 0x20) {
        if (string_.size() < kMaxControlString)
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
    // C0 controls act at once, also in the middle of a sequence, as in the library.
    if (c == 0x0E || c == 0x0F) plain_layout_ = false;  // SO and SI shift character sets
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
      if (IsFinal(c)) state_ = State::Ground;
      return;
    case State::String:
    case State::StringEscape:
      return;
  }
}

void TerminalFilter::Text(unsigned char c) {
  if (c < 0x80) {
    const char ascii = static_cast<char>(c);
    Glyph(std::string_view(&ascii, 1));
    return;
  }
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
}

void TerminalFilter::EscapeByte(unsigned char c) {
  if (IsIntermediate(c)) {
    if (escape_intermediates_++ == 0) escape_intermediate_ = static_cast<char>(c);
    escape_intermediates_ = std::min(escape_intermediates_, 2);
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
  // OSC (the library only takes window titles from it, which are not shown) and SOS, PM and APC
  // (which it would print as text) are read to their end and dropped.
  if (c == ']' || (escape_intermediates_ == 0 && (c == 'X' || c == '^' || c == '_'))) {
    BeginString(StringKind::Dropped);
    return;
  }
  state_ = State::Ground;
  if (escape_intermediates_ > 1) return;  // the library acts on none of these
  plain_layout_ = false;
  if (escape_intermediates_ == 1 && escape_intermediate_ == ' ') {
    if (c == 'G') eight_bit_controls_ = true;
    if (c == 'F') eight_bit_controls_ = false;
  }
  if (escape_intermediates_ == 0 && c == 'c') {  // full reset
    eight_bit_controls_ = false;
    left_right_margins_ = false;
    saved_dim_ = saved_concealed_ = false;
    SetRendition(false, false);
  }
  if (escape_intermediates_ == 0 && c == '7') {
    saved_dim_ = dim_;
    saved_concealed_ = concealed_;
  }
  const bool restore = escape_intermediates_ == 0 && c == '8';
  if (restore) SetRendition(saved_dim_, saved_concealed_);
  std::string sequence(1, static_cast<char>(kEscape));
  if (escape_intermediates_ == 1) sequence += escape_intermediate_;
  sequence += static_cast<char>(c);
  Unit(sequence);
  if (restore) Changed();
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
    // Moving the cursor, erasing, inserting and deleting, colours and reports, and the modes but
    // insertion (4) and new line (20).
    if (std::string_view("@ABCDEFGHJKLMPXZabcdefgmn`").find(final_char) != std::string_view::npos)
      return true;
    return (final_char == 'h' || final_char == 'l') && values_are_none_of({4, 20});
  }
  if (leader_ == '?') {
    // The private modes but those that move text or switch screens: the column mode, origin,
    // wrapping, the margins and the alternate screens. Bracketed paste, the cursor and keypad
    // modes, the cursor's look and the mouse leave it as it is.
    if (final_char == 'h' || final_char == 'l')
      return values_are_none_of({3, 6, 7, 45, 47, 69, 1047, 1049});
    return final_char == 'J' || final_char == 'K' || final_char == 'n';  // erasing, reports
  }
  // Requests and keyboard settings (CSI > c, CSI > 4;1 m, CSI = c, ...).
  return leader_ == '>' || leader_ == '=' || leader_ == '<';
}

void TerminalFilter::FinishCsi(unsigned char final_byte) {
  if (leaders_ > 1 || csi_intermediates_ > 1) return;      // the library acts on none of these
  int count = std::min(parameter_count_, kMaxParameters);  // the rest are dropped
  const bool plain = leaders_ == 0 && csi_intermediates_ == 0;
  // Anything that may change how plain text lands ends the passing over of what scrolls off.
  if (!KeepsLayout(count, final_byte)) plain_layout_ = false;
  if (plain && final_byte == 'b') {
    Repeat(parameters_[0].present ? parameters_[0].value : 0);
    return;
  }
  if (plain && final_byte == 'm') {
    // A colour introducer with nothing after it makes the library read past the parameters.
    const Parameter& last = parameters_[static_cast<std::size_t>(count - 1)];
    if (last.present && (last.value == 38 || last.value == 48)) {
      if (--count == 0) return;  // nothing else: not a reset either
    }
    SelectRendition(count);
  }
  if (leaders_ == 0 && csi_intermediates_ == 1 && csi_intermediate_ == '!' &&
      final_byte == 'p') {  // soft reset (DECSTR), which resets the modes too
    left_right_margins_ = false;
    SetRendition(false, false);
  }
  if (leaders_ == 1 && leader_ == '?' && csi_intermediates_ == 0 &&
      (final_byte == 'h' || final_byte == 'l')) {
    SetModes(count, final_byte);
    return;
  }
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
  Unit(sequence);
}

void TerminalFilter::Repeat(int count) {
  // The library loops for ever repeating a character of no width (or none at all) and runs past
  // the row with a wide one, so REP becomes the character itself, printed again as xterm does.
  if (last_glyph_.empty()) return;
  count = std::clamp(count, 1, kMaxRepeat);
  const std::string glyph = last_glyph_;
  const bool mark = last_glyph_mark_;
  for (int i = 0; i < count; ++i) Glyph(glyph, mark);
}

void TerminalFilter::SelectRendition(int count) {
  // Read as the library reads the parameters, so that a colour's numbers are never taken for
  // renditions: a colour introducer takes its palette and the palette's numbers with it, and a
  // parameter's sub-parameters go with it.
  bool dim = dim_, concealed = concealed_;
  const auto value = [&](int i) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    return p.present ? p.value : 0;
  };
  for (int i = 0; i < count; ++i) {
    const int v = value(i);
    if (v == 0) dim = concealed = false;
    if (v == 2) dim = true;
    if (v == 22) dim = false;
    if (v == 8) concealed = true;
    if (v == 28) concealed = false;
    if ((v == 38 || v == 48) && i + 1 < count) {
      const int palette = value(i + 1);
      const int left = count - i - 2;
      i += 1 + (palette == 2 ? std::min(left, 3) : palette == 5 ? std::min(left, 1) : 0);
    }
    while (i < count && parameters_[static_cast<std::size_t>(i)].sub) ++i;
  }
  SetRendition(dim, concealed);
}

void TerminalFilter::SetRendition(bool dim, bool concealed) {
  if (dim == dim_ && concealed == concealed_) return;
  Flush();  // what came before keeps the rendition it was printed in
  dim_ = dim;
  concealed_ = concealed;
  sink_->Rendition(dim, concealed);
}

void TerminalFilter::SetModes(int count, unsigned char final_byte) {
  // The library ignores the column mode switch (DECCOLM). The terminal keeps its 80 columns, as
  // one that refuses 132 does, but clears the screen, resets the margins and homes the cursor,
  // as the switch does whichever way it goes; every other mode goes to the library.
  std::string sequence = "\x1b[?";
  bool column_mode = false;
  bool changed = false;  // the screen switched or the cursor was restored
  bool first = true;
  for (int i = 0; i < count; ++i) {
    const Parameter& p = parameters_[static_cast<std::size_t>(i)];
    if (p.present && p.value == 3) {
      column_mode = true;
      continue;
    }
    if (p.present && p.value == 69) left_right_margins_ = final_byte == 'h';
    if (p.present && (p.value == 47 || p.value == 1047)) changed = true;
    // These save the cursor with its rendition on the way to the alternate screen, and restore
    // it on the way back.
    if (p.present && (p.value == 1048 || p.value == 1049)) {
      if (final_byte == 'h') {
        saved_dim_ = dim_;
        saved_concealed_ = concealed_;
      } else {
        SetRendition(saved_dim_, saved_concealed_);
      }
      changed = changed || p.value == 1049 || final_byte == 'l';
    }
    if (!first) sequence += ';';
    first = false;
    if (p.present) sequence += std::to_string(p.value);
  }
  sequence += static_cast<char>(final_byte);
  if (!column_mode || !first) Unit(sequence);
  if (changed) Changed();
  if (!column_mode) return;
  // With left and right margins in use, CSI s sets them (to the whole row) rather than saving
  // the cursor.
  Unit(left_right_margins_ ? "\x1b[r\x1b[s\x1b[H\x1b[2J" : "\x1b[r\x1b[H\x1b[2J");
}

void TerminalFilter::Changed() {
  Flush();  // up to the change, and nothing after it, reaches the library first
  sink_->CursorOrScreenChanged();
}

void TerminalFilter::BeginString(StringKind kind) {
  state_ = State::String;
  string_kind_ = kind;
  string_.clear();
  string_overflow_ = false;
}

void TerminalFilter::FinishString() {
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
  sink_->Reply(eight_bit_controls_ ? std::string_view("\x90"
                                                      "0$r\x9c")
                                   : std::string_view("\x1bP0$r\x1b\\"));
}

void TerminalFilter::Glyph(std::string_view bytes, bool mark) {
  last_glyph_.assign(bytes);
  last_glyph_mark_ = mark;
  // Counted whatever comes between: controls and sequences that leave the cursor where it is
  // still let the library stack the next mark on the same character.
  if (!mark)
    marks_ = 0;
  else if (marks_ < kMaxMarks)
    ++marks_;
  else
    return;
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
