#include "terminal/terminal_filter.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace bevel::terminal {
namespace {

// What the filter passed on and answered, and the pieces it passed. Combining marks are those of
// U+0300..U+036F here.
struct Recorder : TerminalFilter::Sink {
  std::string passed;
  std::string replies;
  std::vector<std::string> pieces;
  void Pass(std::string_view bytes) override {
    passed.append(bytes);
    pieces.emplace_back(bytes);
  }
  void Reply(std::string_view bytes) override {
    // Where the answer falls among what was passed, so the order can be checked.
    replies.append("@" + std::to_string(passed.size()) + ":");
    replies.append(bytes);
  }
  bool Combines(char32_t c) override { return c >= 0x300 && c <= 0x36F; }
  // Among the answers, where it falls: "R" and "D" or "-" (dim), "C" or "-" (concealed).
  void Rendition(bool dim, bool concealed) override {
    replies.append("@" + std::to_string(passed.size()) + ":R" + (dim ? "D" : "-") +
                   (concealed ? "C" : "-"));
  }
  // Likewise "S", where the screen switched or the cursor was restored.
  void CursorOrScreenChanged() override {
    replies.append("@" + std::to_string(passed.size()) + ":S");
  }
};

Recorder Filtered(const std::vector<std::string>& chunks) {
  TerminalFilter filter;
  Recorder recorder;
  for (const std::string& chunk : chunks) filter.Feed(chunk, recorder);
  return recorder;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B)
      out += "ESC";
    else if (c < 0x20 || c >= 0x7F)
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kFffd = "\xEF\xBF\xBD";
const std::string kAcute = "\xcc\x81";  // U+0301, combining

struct Case {
  const char* what;
  std::string input, passed, replies;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"17 parameters: the 17th is dropped", "\x1b[;;;;;;;;;;;;;;;;9A", "\x1b[;;;;;;;;;;;;;;;A",
       ""},
      {"40 parameters keep the first 16", "\x1b[" + Repeated("1;", 39) + "1H",
       "\x1b[" + Repeated("1;", 15) + "1H", ""},
      {"a cut sub-parameter does not run on", "\x1b[" + Repeated("1;", 15) + "4:3m",
       "\x1b[" + Repeated("1;", 15) + "4m", ""},
      {"an overlong number is clamped", "\x1b[99999999999999999999999B", "\x1b[65535B", ""},
      {"REP before any character", "\x1b[b", "", ""},
      {"REP repeats the last character", "x\x1b[3b", "xxxx", ""},
      {"REP of a missing count repeats once", "x\x1b[0b\x1b[b", "xxx", ""},
      {"REP repeats a whole UTF-8 character", "\xc3\xa9\x1b[2b", Repeated("\xc3\xa9", 3), ""},
      {"REP prints at most a row", "a\x1b[65535b", Repeated("a", 81), ""},
      {"REP remembers across controls", "z\r\n\x1b[31m\x1b[1b", "z\r\n\x1b[31mz", ""},
      {"an unknown status request is answered here", "ab\x1bP$qx\x1b\\cd", "abcd",
       "@2:\x1bP0$r\x1b\\"},
      {"an empty status request too", "\x1bP$q\x1b\\", "", "@0:\x1bP0$r\x1b\\"},
      {"in 8-bit mode the answer uses 8-bit controls", "\x1b G\x1bP$qx\x1b\\", "\x1b G",
       "@3:\x90"
       "0$r\x9c"},
      {"a known status request goes whole to the library", "\x1bP$qm\x1b\\", "\x1bP$qm\x1b\\", ""},
      {"a BEL-ended request is passed with ST", "\x1bP$q q\a", "\x1bP$q q\x1b\\", ""},
      {"other device control strings go", "\x1bP1$tx\x1b\\ok", "ok", ""},
      {"an overlong request goes unanswered", "\x1bP$q" + std::string(200, 'm') + "\x1b\\", "", ""},
      {"OSC is dropped", "\x1b]0;title\aok", "ok", ""},
      {"a long OSC is dropped to its end", "\x1b]2;" + std::string(10000, 'x') + "\x1b\\ok", "ok",
       ""},
      {"SOS, PM and APC are not printed", "\x1bXa\x1b\\\x1b^b\x1b\\\x1b_c\x1b\\ok", "ok", ""},
      {"ESC and another byte abandon a string", "\x1b]0;t\x1b[1m", "\x1b[1m", ""},
      {"a C1 control in UTF-8 is dropped",
       "a\xc2\x85"
       "b\xc2\x9f",
       "ab", ""},
      {"valid UTF-8 passes", "\xc2\xa0\xe2\x94\x80\xf0\x9f\x98\x80",
       "\xc2\xa0\xe2\x94\x80\xf0\x9f\x98\x80", ""},
      {"a stray byte becomes U+FFFD",
       "\xff"
       "a\x80",
       kFffd + "a" + kFffd, ""},
      {"an overlong form becomes U+FFFD", "\xe0\x80\x80", Repeated(kFffd, 3), ""},
      {"a surrogate becomes U+FFFD", "\xed\xa0\x80", Repeated(kFffd, 3), ""},
      {"nothing past U+10FFFF", "\xf4\x90\x80\x80", Repeated(kFffd, 4), ""},
      {"a character cut by a sequence", "\xc3\x1b[m\xa9", kFffd + "\x1b[m" + kFffd, ""},
      {"SGR colour with nothing after it", "\x1b[1;38m\x1b[48m", "\x1b[1m", ""},
      {"SGR colour with its arguments stays", "\x1b[38;5;1m\x1b[38:2:1:2:3m",
       "\x1b[38;5;1m\x1b[38:2:1:2:3m", ""},
      {"one intermediate passes", "\x1b[2 q\x1b(0\x1b#8", "\x1b[2 q\x1b(0\x1b#8", ""},
      {"two intermediates or leaders go", "\x1b[1 !q\x1b[?>1h\x1b ##8", "", ""},
      {"a leader after parameters drops the sequence", "\x1b[1?hA", "A", ""},
      {"a foreign byte drops the sequence to its end", "\x1b[1\xc3\xa9mA", "A", ""},
      {"ESC SP [ opens a CSI as in the library", "\x1b [5A", "\x1b[5A", ""},
      {"ESC in a CSI starts again", "\x1b[5\x1b[6A", "\x1b[6A", ""},
      {"controls inside a sequence act first", "\x1b[1\n2H", "\n\x1b[12H", ""},
      {"CAN cancels",
       "\x1b[1\x18"
       "A\x1b]0;x\x1a"
       "B",
       "AB", ""},
      {"at most five combining marks stack on a character, whatever comes between",
       "e" + Repeated(kAcute + "\a", 7) + "\x1b[m" + kAcute + "\xcd\xaf",
       "e" + Repeated(kAcute + "\a", 5) + "\a\a\x1b[m", ""},
      {"a character that is no mark starts a new stack",
       "e" + Repeated(kAcute, 6) + "x" + kAcute + "\xc3\xa9" + Repeated(kAcute, 6),
       "e" + Repeated(kAcute, 5) + "x" + kAcute + "\xc3\xa9" + Repeated(kAcute, 5), ""},
      {"REP of a mark stacks no more", "e" + kAcute + "\x1b[9b", "e" + Repeated(kAcute, 5), ""},
      {"NUL and DEL are ignored", std::string("a\0b\x7f", 4), "ab", ""},
      {"private modes and replies pass", "\x1b[?1049h\x1b[6n\x1b[>c", "\x1b[?1049h\x1b[6n\x1b[>c",
       "@8:S"},
      {"dim and concealed are kept here, from where they are set", "a\x1b[2mb\x1b[8;22mc\x1b[0md",
       "a\x1b[2mb\x1b[8;22mc\x1b[0md", "@1:RD-@6:R-C@14:R--"},
      {"a colour's numbers are no renditions", "\x1b[38;5;2m\x1b[48;2;8;2;8m\x1b[38:5:8;4m",
       "\x1b[38;5;2m\x1b[48;2;8;2;8m\x1b[38:5:8;4m", ""},
      {"a rendition set again is no change", "\x1b[2m\x1b[2;1m\x1b[22m\x1b[22m",
       "\x1b[2m\x1b[2;1m\x1b[22m\x1b[22m", "@0:RD-@10:R--"},
      {"the cursor's save and restore keep them",
       "\x1b[2m\x1b"
       "7\x1b[m\x1b"
       "8",
       "\x1b[2m\x1b"
       "7\x1b[m\x1b"
       "8",
       "@0:RD-@6:R--@9:RD-@11:S"},
      {"a soft or full reset ends them",
       "\x1b[8m\x1b[!p\x1b[2m\x1b"
       "c",
       "\x1b[8m\x1b[!p\x1b[2m\x1b"
       "c",
       "@0:R-C@4:R--@8:RD-@12:R--"},
      {"each switch of screens and restore of the cursor is told, once all up to it is passed",
       "a\x1b"
       "8b\x1b[?25;1048lc\x1b[?1049;3l\x1b[?47h\x1b[?1047l\x1b#8\x1b[?1048h\x1b(8",
       "a\x1b"
       "8b\x1b[?25;1048lc\x1b[?1049l\x1b[r\x1b[H\x1b[2J\x1b[?47h\x1b[?1047l\x1b#8\x1b[?1048h\x1b("
       "8",
       "@3:S@15:S@24:S@40:S@48:S"},
      {"the column mode switch clears and homes instead", "\x1b[?3hx\x1b[?3;7l",
       "\x1b[r\x1b[H\x1b[2Jx\x1b[?7l\x1b[r\x1b[H\x1b[2J", ""},
      {"with left and right margins it resets them too", "\x1b[?69h\x1b[?3l\x1b[?69l\x1b[?3l",
       "\x1b[?69h\x1b[r\x1b[s\x1b[H\x1b[2J\x1b[?69l\x1b[r\x1b[H\x1b[2J", ""},
  };
  return cases;
}

TEST(TerminalFilter, EachSequenceIsPassedOnlyInAFormTheLibraryHandles) {
  for (const Case& c : Cases()) {
    const Recorder r = Filtered({c.input});
    EXPECT_EQ(Printable(r.passed), Printable(c.passed)) << c.what;
    EXPECT_EQ(Printable(r.replies), Printable(c.replies)) << c.what;
  }
}

// The same stream in any chunks gives the same result, however it is cut.
TEST(TerminalFilter, ChunkBoundariesChangeNothing) {
  std::string stream;
  for (const Case& c : Cases())
    if (c.input.size() < 400) stream += c.input;
  const Recorder whole = Filtered({stream});

  std::vector<std::string> bytes;
  for (char c : stream) bytes.emplace_back(1, c);
  const Recorder one_by_one = Filtered(bytes);
  EXPECT_EQ(one_by_one.passed, whole.passed);
  EXPECT_EQ(one_by_one.replies, whole.replies);

  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    const Recorder two = Filtered({stream.substr(0, cut), stream.substr(cut)});
    ASSERT_EQ(two.passed, whole.passed) << "cut at " << cut;
    ASSERT_EQ(two.replies, whole.replies) << "cut at " << cut;
  }

  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 9)(random);
      chunks.push_back(stream.substr(at, length));
      at += length;
    }
    const Recorder r = Filtered(chunks);
    ASSERT_EQ(r.passed, whole.passed) << "round " << round;
  }
}

// Long output on a screen laid out as at its start passes over what scrolls off unseen; a
// sequence that may change where plain text lands stops that, one that only sets a mode which
// moves no text does not.
TEST(TerminalFilter, TextThatScrollsOffUnseenIsPassedOverWhileNothingMovesText) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const struct Case {
    const char* setup;
    bool passed_over;
  } cases[] = {
      {"", true},
      {"\x1b[?2004h", true},
      {"\x1b[?1h\x1b[?25l\x1b[?12h", true},
      {"\x1b[?1000;1006h\x1b[?1004h", true},
      {"\x1b[?5h\x1b[?5l", true},
      {"\x1b[>4;1m\x1b[>c", true},
      {"\x1b[2;12h", true},
      {"\x1b[4h", false},
      {"\x1b[20h", false},
      {"\x1b[?7l", false},
      {"\x1b[?6h", false},
      {"\x1b[?2004;1049h", false},
      {"\x1b[5;20r", false},
      {"\x1b(0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.setup));
    TerminalFilter filter;
    filter.set_rows(25);
    Recorder recorder;
    filter.Feed(std::string(c.setup), recorder);
    filter.Feed(lines, recorder);
    EXPECT_EQ(recorder.passed.size() < lines.size() / 4, c.passed_over) << recorder.passed.size();
    EXPECT_TRUE(recorder.passed.ends_with("line 1999\r\n"));
  }
}

// The library sizes a stack array by one write, and loses strings and characters cut between
// writes: big output reaches it in bounded pieces, each of whole units.
TEST(TerminalFilter, BigOutputIsPassedInBoundedPiecesOfWholeUnits) {
  const std::string text = Repeated("\xc3\xa9", 30000) + Repeated("\x1bP$qm\x1b\\", 3000);
  const Recorder r = Filtered({text});
  EXPECT_EQ(r.passed, text);
  ASSERT_GT(r.pieces.size(), 10u);
  for (const std::string& piece : r.pieces) {
    EXPECT_LE(piece.size(), TerminalFilter::kPieceBytes + 16);
    EXPECT_TRUE(piece.starts_with("\xc3") || piece.starts_with("\x1bP"))
        << Printable(piece.substr(0, 8));
    EXPECT_TRUE(piece.ends_with("\xa9") || piece.ends_with("\x1b\\"));
  }
}

}  // namespace
}  // namespace bevel::terminal
