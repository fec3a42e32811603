/*
 * Feeds terminal output to a TerminalFilter and checks what reaches its sink: the bytes passed on,
 * the answers sent back, and the calls for renditions, titles and switches of screen. Recorder is
 * that sink and writes answers and calls into one string, each with the count of bytes passed by
 * then, so their order against the output is tested too. One table of cases is run case by case,
 * then joined into a single stream that must give the same result however it is cut. The last two
 * tests feed bulk output, one for text passed over unseen, one for the size and ends of the
 * pieces.
 */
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
  // The first string runs all passed bytes together, while the vector keeps each call apart for
  // the test of where the filter cuts. Answers and the other calls share one string, so two at the
  // same offset still show which came first.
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
    // With "ab" passed, the answer to an unknown status request reads "@2:" and then its bytes.
    // Each call adds one prefix, so an answer split over two calls would show two of them.
    replies.append(bytes);
  }
  // The filter leaves it to its sink to say which characters are marks. The range's last, U+036F,
  // is among the cases as the bytes cd af.
  bool Combines(char32_t c) override { return c >= 0x300 && c <= 0x36F; }
  // Among the answers, where it falls: "R" and "D" or "-" (dim), "C" or "-" (concealed).
  void Rendition(bool dim, bool concealed) override {
    // The expected offsets ask for this call before the sequence behind it is passed: for "a" and
    // then ESC[2m the record is "@1:RD-", not "@5:RD-". "R--" is the return to neither.
    replies.append("@" + std::to_string(passed.size()) + ":R" + (dim ? "D" : "-") +
                   (concealed ? "C" : "-"));
  }
  // Likewise "SA" or "SM", where the screen switched to the alternate or the main screen.
  void SwitchScreen(bool alternate) override {
    // The switching sequence itself is not passed: "a" and then ESC[?47h give "@1:SA" and leave
    // just "a" in the passed bytes.
    replies.append("@" + std::to_string(passed.size()) + (alternate ? ":SA" : ":SM"));
  }
  // Likewise "T" and the title.
  void Title(std::string_view title) override {
    replies.append("@" + std::to_string(passed.size()) + ":T" + std::string(title));
  }
  // The cursor stands where `cursor` says.
  TerminalFilter::Position Cursor() override { return cursor; }
  // Counted from 0, so a position report reads 3;4. It stays put whatever text is passed, which
  // keeps the expected answers fixed. With a region from row 2 and the origin mode on, the
  // reported row is 2 instead of 3.
  TerminalFilter::Position cursor{2, 3};
};

// One filter takes all the chunks in turn, so a sequence cut between two is finished from the
// state it keeps. Each call makes a new filter, and no mode or character set carries over from an
// earlier call.
Recorder Filtered(const std::vector<std::string>& chunks) {
  TerminalFilter filter;
  Recorder recorder;
  for (const std::string& chunk : chunks) filter.Feed(chunk, recorder);
  return recorder;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  // Unsigned, because where char is signed a byte from 0x80 up would be negative and c >> 4 would
  // index before the digits. For 0xC3 the two halves are 12 and 3, which print as \xc3.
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

// An empty last string is a check too: no answer, rendition change, title or switch may come.
// Inputs are std::string so that one can hold a NUL, which needs its length given.
struct Case {
  const char* what;
  std::string input, passed, replies;
};

// Offsets count passed bytes, not input. In the origin mode case ESC[2;9r is 6 bytes and ESC[?6h
// is 5, so the next report stands at @11; the requests before it left nothing. Limits are written
// as sums: 65535 repeats of "a" give 81, the one printed and a row of 80, and the long title keeps
// kMaxCommandString less the 2 bytes of "2;".
const std::vector<Case>& Cases() {
  // Built at the first call, after kFffd and kAcute are set up. A hex escape takes every hex digit
  // that follows it, so a literal is split where the next character is one, as between \x1b and 7.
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
      {"REP of a missing count repeats once", "x\x1b[0b", "xx", ""},
      {"REP repeats a whole UTF-8 character", "\xc3\xa9\x1b[2b", Repeated("\xc3\xa9", 3), ""},
      {"REP prints at most a row", "a\x1b[65535b", Repeated("a", 81), ""},
      {"REP repeats only a character printed just before it, as xterm does",
       "z\r\n\x1b[31m\x1b[1bz\a\x1b[bz\x1b]0;t\a\x1b[by\x1b[b\x1b[3b", "z\r\n\x1b[31mz\azyy",
       "@11:Tt"},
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
      {"a title is told and not passed", "\x1b]0;title\aok\x1b]2;two\x1b\\", "ok",
       "@0:Ttitle@2:Ttwo"},
      {"a title is told as UTF-8", "\x1b]2;h\xc3\xa9\xff\xe2\x82\a", "", "@0:Th\xc3\xa9" + kFffd},
      {"an icon name and other commands are dropped", "\x1b]1;icon\a\x1b]52;c;eA==\aok", "ok", ""},
      {"a long title is cut, and read to its end", "\x1b]2;" + std::string(10000, 'x') + "\x1b\\ok",
       "ok", "@0:T" + std::string(TerminalFilter::kMaxCommandString - 2, 'x')},
      {"the default colours are answered as drawn, with the request's terminator",
       "\x1b]10;?\a\x1b]11;?\x1b\\\x1b]10;?;?\a", "",
       "@0:\x1b]10;rgb:aaaa/aaaa/aaaa\a@0:\x1b]11;rgb:0000/0000/0000\x1b\\"
       "@0:\x1b]10;rgb:aaaa/aaaa/aaaa\a@0:\x1b]11;rgb:0000/0000/0000\a"},
      {"a light screen swaps them", "\x1b[?5h\x1b]10;?\a", "\x1b[?5h",
       "@5:\x1b]10;rgb:0000/0000/0000\a"},
      {"palette colours are answered as drawn, each on its own", "\x1b]4;1;?;300;?;9;?;2;red\a", "",
       "@0:\x1b]4;1;rgb:aaaa/0000/0000\a@0:\x1b]4;9;rgb:ffff/5555/5555\a"},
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
      {"SGR colour with its arguments stays, with semicolons", "\x1b[38;5;1m\x1b[38:2:1:2:3m",
       "\x1b[38;5;1m\x1b[38;2;1;2;3m", ""},
      {"a colour's last number may be 38 or 48", "\x1b[48;5;38m\x1b[38;5;48m\x1b[48;2;200;100;38m",
       "\x1b[48;5;38m\x1b[38;5;48m\x1b[48;2;200;100;38m", ""},
      {"the colon form may name a colour space", "\x1b[38:2::255:0:0m\x1b[48:2:1:0:9:0:7;1m",
       "\x1b[38;2;255;0;0m\x1b[48;2;0;9;0;1m", ""},
      {"a colour xterm takes as none is dropped with its numbers",
       "\x1b[38;5;300;4m\x1b[38;2;;1;2;4m\x1b[38:2:9:9m\x1b[38;3;1;4m\x1b[38:2:0:256:0:0;7m",
       "\x1b[4m\x1b[4m\x1b[1;4m\x1b[7m", ""},
      {"numbers past the end are 0", "\x1b[38;5m\x1b[1;48;2;255m",
       "\x1b[38;5;0m\x1b[1;48;2;255;0;0m", ""},
      {"one intermediate passes", "\x1b[2 q\x1b#8", "\x1b[2 q\x1b#8", ""},
      {"the character sets are kept here, as xterm has them",
       "\x1b(0q_yz\x1b(Bq\x1b)A\x0e#a\x0f#\x1b*>\x1bN\\\x1b+<\x1bO(\x1bn}\x1bo+\x1b(K\x0f[\x1b-"
       "A\x0e~",
       "\xe2\x94\x80 \xe2\x89\xa4\xe2\x89\xa5q\xc2\xa3\xc3\xa1#\xe2\x88\xa9\xc2\xa4"
       "\xe2\x86\x92\xc2\xab[\xc3\xbe",
       ""},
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
      {"REP after a mark repeats the character under it", "e" + kAcute + "\x1b[3b",
       "e" + kAcute + "eee", ""},
      {"NUL and DEL are ignored", std::string("a\0b\x7f", 4), "ab", ""},
      {"private modes and replies pass, one mode a sequence", "\x1b[?25;2004h\x1b[5n\x1b[>c",
       "\x1b[?25h\x1b[?2004h\x1b[5n\x1b[>c", ""},
      {"ANSI modes too", "\x1b[4;20l", "\x1b[4l\x1b[20l", ""},
      {"the cursor position is answered here, in the origin mode from the region's top",
       "\x1b[6n\x1b[?6n\x1b[2;9r\x1b[?6h\x1b[6n\x1b[?69h\x1b[2;9s\x1b[?6n",
       "\x1b[2;9r\x1b[?6h\x1b[?69h\x1b[2;9s",
       "@0:\x1b[3;4R@0:\x1b[?3;4;1R@11:\x1b[2;4R@23:\x1b[?2;3;1R"},
      {"a region of less than two rows is no region", "\x1b[0;1r\x1b[3;3r\x1b[10;5r\x1b[2;0r",
       "\x1b[2r", ""},
      {"the version is answered here", "\x1b[>q\x1b[>1q", "",
       "@0:\x1bP>|Bevel(" BEVEL_VERSION ")\x1b\\"},
      {"columns scroll as columns are deleted and inserted at the region's top left",
       "\x1b[3;9r\x1b[2 @\x1b[ A", "\x1b[3;9r\x1b[3;1H\x1b[2'~\x1b[3;4H\x1b[3;1H\x1b[1'}\x1b[3;4H",
       ""},
      {"dim and concealed are kept here, from where they are set", "a\x1b[2mb\x1b[8;22mc\x1b[0md",
       "a\x1b[2mb\x1b[8;22mc\x1b[0md", "@1:RD-@6:R-C@14:R--"},
      {"a colour's numbers are no renditions", "\x1b[38;5;2m\x1b[48;2;8;2;8m\x1b[38:5:8;4m",
       "\x1b[38;5;2m\x1b[48;2;8;2;8m\x1b[38;5;8;4m", ""},
      {"a rendition set again is no change", "\x1b[2m\x1b[2;1m\x1b[22m\x1b[22m",
       "\x1b[2m\x1b[2;1m\x1b[22m\x1b[22m", "@0:RD-@10:R--"},
      {"the cursor's save and restore keep them, with the pen, the sets and the origin mode",
       "\x1b[2;4:3;38;5;9m\x1b(0\x1b[?6h\x1b"
       "7\x1b[m\x1b(B\x1b[?6l\x1b"
       "8q",
       "\x1b[2;4:3;38;5;9m\x1b[?6h\x1b[m\x1b[?6l\x1b[0;2;4:3;38;5;9m\x1b[?6h\x1b[3;4H\xe2\x94\x80",
       "@0:RD-@20:R--@28:RD-"},
      {"a soft or full reset ends them",
       "\x1b[8m\x1b[!p\x1b[2m\x1b"
       "c",
       "\x1b[8m\x1b[!p\x1b[?69l\x1b[?6l\x1b[4l\x1b[?7h\x1b[?25h\x1b[?1l\x1b>\x1b[3;4H\x1b[2m\x1b"
       "c",
       "@0:R-C@4:R--@47:RD-@51:R--"},
      {"each switch of screens is told, once all up to it is passed; 1049 and 1047 clear",
       "a\x1b[?47hb\x1b[?47;47lc\x1b[?1047hd\x1b[?1047le\x1b[?1049hf\x1b[?1049lg\x1b"
       "c",
       "abc"
       "d\x1b[0m\x1b[2J\x1b[0me"
       "\x1b[0m\x1b[2J\x1b[0mf\x1b[0m\x1b[3;4Hg\x1b"
       "c",
       "@1:SA@2:SM@3:SA@16:SM@17:SA@30:SM"},
      {"a full reset leaves the alternate screen first",
       "\x1b[?1047h\x1b"
       "c",
       "\x1b"
       "c",
       "@0:SA@0:SM"},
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
    // Both sides go through Printable so that a failure shows readable escapes instead of raw
    // control bytes.
    EXPECT_EQ(Printable(r.passed), Printable(c.passed)) << c.what;
    EXPECT_EQ(Printable(r.replies), Printable(c.replies)) << c.what;
  }
}

// The same stream in any chunks gives the same result, however it is cut.
TEST(TerminalFilter, ChunkBoundariesChangeNothing) {
  // Joins every input but the 10,000 character title. Each cut below filters the whole stream
  // again, so the cost grows with the square of its length.
  std::string stream;
  for (const Case& c : Cases())
    if (c.input.size() < 400) stream += c.input;
  // Modes one case leaves on, such as the light screen, reach the cases after it, so the stream is
  // measured against its own uncut result and not against the table.
  const Recorder whole = Filtered({stream});

  std::vector<std::string> bytes;
  for (char c : stream) bytes.emplace_back(1, c);
  // A byte at a time, no sequence or longer UTF-8 character arrives whole, so everything half read
  // has to live in the filter between calls.
  const Recorder one_by_one = Filtered(bytes);
  EXPECT_EQ(one_by_one.passed, whole.passed);
  EXPECT_EQ(one_by_one.replies, whole.replies);

  // Runs from 1 to size - 1, so neither half is empty, and stops at the first cut that differs.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    const Recorder two = Filtered({stream.substr(0, cut), stream.substr(cut)});
    ASSERT_EQ(two.passed, whole.passed) << "cut at " << cut;
    ASSERT_EQ(two.replies, whole.replies) << "cut at " << cut;
  }

  // The fixed seed repeats the same chunks on each run of one build. Standard libraries may map
  // the engine's numbers to lengths differently, so a round number need not mean the same chunks
  // elsewhere.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 9)(random);
      // substr shortens the last chunk if the length runs past the end; the position then passes
      // the stream's size and the loop ends.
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
  // Comes to 20,890 bytes: 10 lines of 8, 90 of 9, 900 of 10 and 1,000 of 11.
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  // One mode in a sequence is enough to stop it: ESC[?2004;1049h joins a mode that moves no text,
  // true on its own above, to a switch of screens, and expects false.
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
      {"\x1b)0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.setup));
    TerminalFilter filter;
    // Filtered sets no size, so the filter is made by hand here and told its size before any
    // output.
    filter.set_size(25, 80);
    Recorder recorder;
    // Fed on its own, so what the setup changed has to last into the next call.
    filter.Feed(std::string(c.setup), recorder);
    filter.Feed(lines, recorder);
    // A quarter of the lines is 5,222 bytes. Text passed over has to stay below that, the setup's
    // few bytes included, and text after a setup that may move it has to reach it.
    EXPECT_EQ(recorder.passed.size() < lines.size() / 4, c.passed_over) << recorder.passed.size();
    // Holds for every case: the end of the output stays on the screen, so it has to be passed even
    // when earlier lines are not.
    EXPECT_TRUE(recorder.passed.ends_with("line 1999\r\n"));
  }
}

// The library sizes a stack array by one write, and loses strings and characters cut between
// writes: big output reaches it in bounded pieces, each of whole units.
TEST(TerminalFilter, BigOutputIsPassedInBoundedPiecesOfWholeUnits) {
  // 30,000 characters of 2 bytes and 3,000 requests of 7 make 81,000 bytes. Both are forms the
  // filter passes unchanged, so the pieces are made of exactly these two units.
  const std::string text = Repeated("\xc3\xa9", 30000) + Repeated("\x1bP$qm\x1b\\", 3000);
  const Recorder r = Filtered({text});
  EXPECT_EQ(r.passed, text);
  ASSERT_GT(r.pieces.size(), 10u);
  for (const std::string& piece : r.pieces) {
    // The 16 bytes of room let a piece run past kPieceBytes to finish the unit it is in, here 7
    // bytes at the longest.
    EXPECT_LE(piece.size(), TerminalFilter::kPieceBytes + 16);
    EXPECT_TRUE(piece.starts_with("\xc3") || piece.starts_with("\x1bP"))
        << Printable(piece.substr(0, 8));
    // The same cuts seen from the other side: a piece may not stop after c3 or partway through a
    // request.
    EXPECT_TRUE(piece.ends_with("\xa9") || piece.ends_with("\x1b\\"));
  }
}

}  // namespace
}  // namespace bevel::terminal
