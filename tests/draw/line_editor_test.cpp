/*
 * Feeds written key sequences to a LineEditor and compares its text, cursor and scroll position
 * with tables, with no screen or keyboard involved. Keys turns a string into key presses, and
 * PressAll passes them on one by one and hands back the effect of the last. Two positions run
 * through the tests: cursor counts from the start of the text, while cursor_cell counts from the
 * first shown character, so cursor_cell equals cursor minus first_shown. The closing tests cover
 * the helpers that keep the history and recognise blank lines, which work on plain strings.
 */
#include "draw/line_editor.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/keyboard_buffer.hpp"

namespace bevel::draw {
namespace {

// The Run dialog's field: 124 characters through a strip of 37 cells.
constexpr int kCapacity = 124;
// The cursor may stand after the last character and needs a cell there, so the strip holds 36
// characters before it scrolls.
constexpr int kCells = 37;

// Keys as the keyboard gives them, written as text with the extended keys and a few control keys
// named between angle brackets: "ab<left>c<enter>".
std::vector<console::KeyPress> Keys(const std::string& text) {
  namespace scan = console::scan;
  // An extended key carries character 0 and is told apart by its scan code.
  const auto extended = [](std::uint8_t code) { return console::KeyPress{0, code}; };
  // The cast turns "\x80" into 128 even where char is signed.
  const auto typed = [](char c) { return console::KeyPress{static_cast<std::uint8_t>(c)}; };
  const std::map<std::string, console::KeyPress> named = {
      {"left", extended(scan::kLeft)},
      {"right", extended(scan::kRight)},
      {"home", extended(scan::kHome)},
      {"end", extended(scan::kEnd)},
      {"del", extended(scan::kDelete)},
      {"up", extended(scan::kUp)},
      {"down", extended(scan::kDown)},
      {"ins", extended(scan::kInsert)},
      {"pgup", extended(scan::kPageUp)},
      {"f1", extended(scan::kF1)},
      {"bs", typed('\b')},
      {"tab", typed('\t')},
      {"enter", typed('\r')},
      {"esc", typed('\x1b')},
  };
  std::vector<console::KeyPress> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For "ab<left>c" the bracket is at 2 and its close at 7, so substr(3, 4) yields "left", and i
    // = close lets the loop step past the ">". A "<" with no ">" after it is typed as itself. A
    // misspelt name makes at() throw, so the test fails instead of pressing the wrong key.
    const std::size_t close = text.find('>', i);
    if (text[i] == '<' && close != std::string::npos) {
      keys.push_back(named.at(text.substr(i + 1, close - i - 1)));
      i = close;
    } else {
      keys.push_back(typed(text[i]));
    }
  }
  return keys;
}

// The editor keeps its state between calls, so a test can press in stages. An empty string yields
// Ignored.
KeyEffect PressAll(LineEditor& editor, const std::string& text) {
  KeyEffect last = KeyEffect::Ignored;
  for (const console::KeyPress& key : Keys(text)) last = editor.Press(key);
  return last;
}

// Takes a string, not a character, so that a named key such as "<left>" can be repeated too.
std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// Backspace removes the character before the cursor and Delete the one under it: in
// "helxlo<left><left><bs>" the cursor goes from 6 to 4 and the "x" at index 3 disappears, leaving
// the cursor at 3. The last row shows that a full line refuses a character even at its start,
// pushing nothing off the end, until Delete has made room.
TEST(LineEditor, EditingKeys) {
  const struct {
    std::string keys;
    std::string text;
    int cursor;
  } cases[] = {
      {"hello", "hello", 5},
      {"helo<left>l", "hello", 4},  // typed at the cursor, not at the end
      {"ello<home>h", "hello", 1},
      {"ello<home>h<end>!", "hello!", 6},
      {"hex<left><del>llo", "hello", 5},
      {"abc<del>", "abc", 3},  // Delete at the end
      {"helxlo<left><left><bs>", "hello", 3},
      {"<bs><left><home>ab", "ab", 2},  // nothing to delete, nowhere to go
      {"ab<right><right>c", "abc", 3},
      {"a<home><right><right>b", "ab", 2},
      {"a<tab>\x7f\x01\x80<f1><pgup><ins>b", "ab", 2},  // control and high codes, other keys
      {"C:\\GAMES\\KEEN", "C:\\GAMES\\KEEN", 13},
      {Repeat("a", kCapacity) + "b", Repeat("a", kCapacity), kCapacity},
      {Repeat("a", kCapacity) + "<home>b<del>b", "b" + Repeat("a", kCapacity - 1), 1},
  };
  for (const auto& c : cases) {
    // PrintToString quotes the keys and escapes control characters, which keeps the trace
    // readable.
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    LineEditor editor(kCapacity, kCells, {});
    PressAll(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.cursor(), c.cursor);
  }
}

// Edited also covers a mere cursor move, as "<left>" in "ab" shows. Ignored is the answer when a
// key finds nothing to do, for instance Delete at the end or typing into a full line.
TEST(LineEditor, WhatEachKeyTellsTheCaller) {
  const struct {
    std::string before;
    std::string key;
    KeyEffect effect;
  } cases[] = {
      {"", "a", KeyEffect::Edited},
      {"ab", "<left>", KeyEffect::Edited},
      {"", "<left>", KeyEffect::Ignored},
      {"ab", "<right>", KeyEffect::Ignored},
      {"ab", "<del>", KeyEffect::Ignored},
      {"", "<bs>", KeyEffect::Ignored},
      {"ab", "<tab>", KeyEffect::Ignored},
      {"ab", "<up>", KeyEffect::Ignored},
      {"ab", "<enter>", KeyEffect::Enter},
      {"ab", "<esc>", KeyEffect::Escape},
      {Repeat("a", kCapacity), "b", KeyEffect::Ignored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before + c.key));
    LineEditor editor(kCapacity, kCells, {});
    PressAll(editor, c.before);
    EXPECT_EQ(PressAll(editor, c.key), c.effect);
    // An edit may change the text, so the comparison is made for the other effects, Enter and
    // Escape included.
    if (c.effect != KeyEffect::Edited) {
      EXPECT_EQ(editor.text(), c.before);
    }
  }
}

// Cell 36 is the strip's last one: the cursor goes no further right.
TEST(LineEditor, TheStripFollowsTheCursorAndStaysFilled) {
  // Fifty characters put the cursor at 50, so the strip must start at 50 - 36 = 14. Moving left
  // scrolls nothing until the cursor has reached cell 0: 36 steps leave the start at 14, and the
  // 37th pulls it to 13. After twenty Backspaces the 30 characters left fit, and the start stops
  // at 0.
  const std::string fifty = Repeat("x", 50);
  const struct {
    std::string keys;
    int first_shown;
    int cursor_cell;
  } cases[] = {
      {Repeat("x", 36), 0, 36},  // as the classic field: 36 characters, the cursor after them
      {Repeat("x", 37), 1, 36},
      {fifty, 14, 36},
      {fifty + "<home>", 0, 0},
      {fifty + "<home><end>", 14, 36},
      {fifty + Repeat("<left>", 36), 14, 0},
      {fifty + Repeat("<left>", 37), 13, 0},
      {fifty + "<home>" + Repeat("<right>", 37), 1, 36},
      {fifty + "<bs>", 13, 36},  // no blank cell left at the end while text is hidden
      {fifty + "<home><del><end>", 13, 36},
      {fifty + Repeat("<bs>", 20), 0, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    LineEditor editor(kCapacity, kCells, {});
    PressAll(editor, c.keys);
    EXPECT_EQ(editor.first_shown(), c.first_shown);
    EXPECT_EQ(editor.cursor_cell(), c.cursor_cell);
  }
}

TEST(LineEditor, ShownIsTheStripsCharactersPaddedWithBlanks) {
  LineEditor editor(kCapacity, kCells, {});
  PressAll(editor, "dir");
  EXPECT_EQ(editor.Shown(), "dir" + std::string(34, ' '));
  // The text is now 43 characters long and the strip starts at 43 - 36 = 7, so "dir" has scrolled
  // out and the last cell is the blank under the cursor.
  PressAll(editor, Repeat("-", 40));
  EXPECT_EQ(editor.Shown(), Repeat("-", 36) + " ");
}

// The cell is first held within 0 to 36, then added to the start of the strip, and the sum is
// limited to the text length. Cell 40 with the strip at 0 therefore gives 36, cell 99 with the
// strip at 14 gives 50, and cell 30 in "hello" gives 5.
TEST(LineEditor, AClickPutsTheCursorOnTheCellsCharacterOrAtTheEnd) {
  const struct {
    std::string keys;
    int cell;
    int cursor;
  } cases[] = {
      {"hello", 1, 1},
      {"hello", 0, 0},
      {"hello", 5, 5},
      {"hello", 30, 5},
      {"hello", -2, 0},          // before the strip
      {Repeat("x", 50), 0, 14},  // where the strip starts in the text
      {Repeat("x", 50) + "<home>", 40, 36},
      {Repeat("x", 50), 99, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keys << ", cell " << c.cell);
    LineEditor editor(kCapacity, kCells, {});
    PressAll(editor, c.keys);
    const std::string text = editor.text();
    editor.PlaceCursor(c.cell);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(editor.text(), text);
  }
}

TEST(LineEditor, UpAndDownStepThroughTheHistoryAndBackToTheLineTyped) {
  // Oldest first, the order in which RememberLine builds the list, so Up walks from the back to
  // the front. The line being typed acts as one more entry after the newest: it has to be kept
  // while older lines are shown, and Down stops there.
  const std::vector<std::string> history = {"oldest", "older", "newest"};
  const struct {
    std::string keys;
    std::string text;
  } cases[] = {
      {"<up>", "newest"},
      {"<up><up><up>", "oldest"},
      {"<up><up><up><up>", "oldest"},  // no further back
      {"<up><up><down>", "newest"},
      {"dra<up><down>", "dra"},  // past the newest: the line being typed
      {"dra<up><up><down><down><down>", "dra"},
      {"<down>", ""},
      {"<up><bs>!", "newes!"},  // a recalled line is edited with the cursor at its end
      {"<up><home>x", "xnewest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    LineEditor editor(kCapacity, kCells, history);
    PressAll(editor, c.keys);
    EXPECT_EQ(editor.text(), c.text);
  }

  LineEditor editor(kCapacity, kCells, {});
  EXPECT_EQ(PressAll(editor, "<up>"), KeyEffect::Ignored) << "no history";
  // A recalled line longer than the strip must scroll like a typed one: the cursor at 60 in cell
  // 36 means that the strip starts at 24.
  LineEditor long_line(kCapacity, kCells, {Repeat("y", 60)});
  PressAll(long_line, "<up>");
  EXPECT_EQ(long_line.cursor(), 60);
  EXPECT_EQ(long_line.cursor_cell(), 36);
}

// A number of seconds: digits are typed, every other character is dropped; the editing keys work.
TEST(LineEditor, ADigitsFieldTakesDigitsAlone) {
  const struct {
    std::string keys;
    std::string text;
    KeyEffect last;
  } cases[] = {
      {"1a2 b-3.", "123", KeyEffect::Ignored},
      {"12<home>x", "12", KeyEffect::Ignored},
      {"12<home>9", "912", KeyEffect::Edited},
      {"123<bs>", "12", KeyEffect::Edited},
      {"12<enter>", "12", KeyEffect::Enter},
      {"123456", "12345", KeyEffect::Ignored},  // five at most
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    // Six cells leave room for five digits and the cursor after them, so this field does not
    // scroll.
    LineEditor editor(5, 6, {}, TypedCharacters::Digits);
    EXPECT_EQ(PressAll(editor, c.keys), c.last);
    EXPECT_EQ(editor.text(), c.text);
  }
}

// SetText replaces the whole text and skips the digit filter, but not the capacity limit. Editing
// then goes on as if the text had been typed.
TEST(LineEditor, AStartTextStandsWithTheCursorAfterIt) {
  LineEditor editor(kCapacity, kCells, {});
  editor.SetText(Repeat("s", 50));
  EXPECT_EQ(editor.cursor(), 50);
  EXPECT_EQ(editor.first_shown(), 14) << "the strip ends with the cursor";
  PressAll(editor, "<bs><home>x");
  EXPECT_EQ(editor.text(), "x" + Repeat("s", 49));
  editor.SetText(Repeat("t", kCapacity + 3));
  EXPECT_EQ(editor.text(), Repeat("t", kCapacity)) << "cut to the capacity";
  LineEditor digits(5, 6, {}, TypedCharacters::Digits);
  digits.SetText(" 12");
  EXPECT_EQ(digits.text(), " 12") << "a start text is kept as it is";
}

TEST(LineEditor, HistoryKeepsEachLineRunButNotARepeatOfTheOneBefore) {
  std::vector<std::string> history;
  // Comparison is exact and with the newest entry alone: the second "dir" is dropped, the one
  // after "edit" is kept, and "dir " differs by its trailing blank.
  for (const char* line : {"dir", "dir", "edit", "dir", "dir "}) RememberLine(history, line);
  EXPECT_EQ(history, (std::vector<std::string>{"dir", "edit", "dir", "dir "}));

  // However many lines are run, only the newest are kept.
  history.clear();
  // The numbers are all different, so the repeat rule drops none of them. Of 0 to 3N - 1 the last
  // N remain, starting at 2N.
  for (std::size_t i = 0; i < 3 * kRememberedLines; ++i) RememberLine(history, std::to_string(i));
  // ASSERT because front() and back() on an empty vector are undefined.
  ASSERT_EQ(history.size(), kRememberedLines);
  EXPECT_EQ(history.front(), std::to_string(2 * kRememberedLines));
  EXPECT_EQ(history.back(), std::to_string(3 * kRememberedLines - 1));
}

// A line counts as blank when it is empty or holds nothing but spaces.
TEST(LineEditor, BlankLines) {
  EXPECT_TRUE(BlankLine(""));
  EXPECT_TRUE(BlankLine("    "));
  EXPECT_FALSE(BlankLine("  a "));
}

}  // namespace
}  // namespace bevel::draw
