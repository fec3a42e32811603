// Pasted text reaches a program harmless, bracketed when it asked; a program's title is kept to
// what a window can show; a bell rung again and again is shown at most twice a second.
#include "terminal/text_transfer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/terminal_screens.hpp"
#include "terminal/bell_limit.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {
namespace {

TEST(PasteForProgram, KeepsTextAndTabsMakesLineEndsEnterAndDropsEveryOtherControl) {
  const struct Case {
    const char* what;
    std::string_view pasted, given;
  } cases[] = {
      {"plain text", "ls -l /tmp", "ls -l /tmp"},
      {"UTF-8 text", "caf\xC3\xA9 \xE4\xB8\xAD", "caf\xC3\xA9 \xE4\xB8\xAD"},
      {"a tab", "a\tb", "a\tb"},
      {"LF, as X selections end lines", "one\ntwo\n", "one\rtwo\r"},
      {"CR LF is one line end", "one\r\ntwo", "one\rtwo"},
      {"a lone CR", "one\rtwo", "one\rtwo"},
      {"two line ends are two", "a\n\nb", "a\r\rb"},
      {"ESC cannot end a bracketed paste", "x\x1b[201~rm -rf ~\n", "x[201~rm -rf ~\r"},
      {"Ctrl-C, Ctrl-D, BS, BEL, NUL", std::string_view("a\x03\x04\x08\x07\0b", 7), "ab"},
      {"DEL",
       "a\x7F"
       "b",
       "ab"},
      {"C1 controls: CSI as U+009B",
       "a\xC2\x9B"
       "31mb\xC2\x85",
       "a31mb"},
      {"a no-break space stays",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "ab"},
      {"a character cut short",
       "a\xE4\xB8"
       "b",
       "ab"},
      {"an overlong slash",
       "a\xC0\xAF"
       "b",
       "ab"},
      {"a surrogate",
       "a\xED\xA0\x80"
       "b",
       "ab"},
      {"past U+10FFFF",
       "a\xF4\x90\x80\x80"
       "b",
       "ab"},
      {"the last byte cut short", "ab\xC3", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(PasteForProgram(c.pasted), c.given) << c.what;
}

TEST(TitleForWindow, KeepsPrintableCharactersUpToTheLimit) {
  EXPECT_EQ(TitleForWindow("user@host: ~/src"), "user@host: ~/src");
  EXPECT_EQ(TitleForWindow("a\tb\x1b[1m\xC2\x9B"
                           "c\x7F"),
            "ab[1mc");
  EXPECT_EQ(TitleForWindow("ok\xC3("), "ok(");
  EXPECT_EQ(TitleForWindow(""), "");
  // Counted in characters, not bytes.
  std::string long_title;
  for (int i = 0; i < 200; ++i) long_title += "\xC3\xA9";
  const std::string kept = TitleForWindow(long_title);
  EXPECT_EQ(kept.size(), 2 * kMaxTitleCharacters);
  EXPECT_EQ(kept, long_title.substr(0, 2 * kMaxTitleCharacters));
}

TEST(BellLimit, ShowsARingOnlyHalfASecondAfterTheLastOneShown) {
  BellLimit limit;
  const struct Ring {
    std::uint64_t at_us;
    bool shown;
  } rings[] = {
      {1'000'000, true},   // the first
      {1'000'001, false},  // at once after it
      {1'300'000, false}, {1'499'999, false},
      {1'500'000, true},  // half a second after the last one shown, not the last rung
      {1'600'000, false}, {5'000'000, true},
  };
  for (const Ring& ring : rings) EXPECT_EQ(limit.Ring(ring.at_us), ring.shown) << ring.at_us;
  // A clock that starts at 0 rings at once too.
  BellLimit from_zero;
  EXPECT_TRUE(from_zero.Ring(0));
  EXPECT_FALSE(from_zero.Ring(1));
}

// What the screen sends the program for a paste, and how often it reports the bell.
struct Terminal {
  Terminal()
      : screen(
            screens, [this](std::string_view bytes) { sent += bytes; }, [](int, int) {}) {}
  testing::TerminalScreens screens;
  std::string sent;
  TerminalScreen screen;
};

TEST(TerminalScreen, APasteIsBracketedOnlyWhileTheProgramAsksAndCleanedEitherWay) {
  Terminal t;
  t.screen.Paste("echo hi\n");
  EXPECT_EQ(t.sent, "echo hi\r");
  t.sent.clear();
  t.screen.Write(std::string_view("\x1b[?2004h"));
  t.screen.Paste("a\x1b[201~b\r\nc");
  EXPECT_EQ(t.sent, "\x1b[200~a[201~b\rc\x1b[201~");
  t.sent.clear();
  t.screen.Paste("\x1b\x03");  // nothing left of it: nothing at all is sent
  EXPECT_EQ(t.sent, "");
  t.screen.Write(std::string_view("\x1b[?2004l"));
  t.screen.Paste("x");
  EXPECT_EQ(t.sent, "x");
}

TEST(TerminalScreen, ABellRungManyTimesAtOnceIsReportedOnce) {
  Terminal t;
  t.screen.Write(std::string(50, '\a'));
  t.screen.Write(std::string_view("text\a"));
  EXPECT_EQ(t.screens.bells, 1);
  // A BEL that ends a control string is no bell.
  Terminal other;
  other.screen.Write(std::string_view("\x1bP$qm\a\x1b]2;x\a"));
  EXPECT_EQ(other.screens.bells, 0);
}

}  // namespace
}  // namespace bevel::terminal
