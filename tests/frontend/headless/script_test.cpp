/*
 * Feeds script text to ParseScript and checks the ScriptLine values it returns, each holding a
 * line number and one action, or the problem it reports. Scripts meant to parse go through Lines,
 * and those with a single key or type line go on through Keys. Both helpers turn a failure into a
 * test failure and an empty vector, so a caller checks the size before it indexes. The test of
 * mistakes calls ParseScript itself, because it needs the problem and the text Describe makes of
 * it.
 */
#include "frontend/headless/script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bevel::frontend {
namespace {

using console::KeyPress;
using console::MouseButton;

// Uses ADD_FAILURE because the ASSERT macros return without a value and so cannot stand in a
// function that returns a vector.
std::vector<ScriptLine> Lines(std::string_view text) {
  auto parsed = ParseScript(text);
  if (!parsed) {
    ADD_FAILURE() << Describe(parsed.problem());
    return {};
  }
  // The move is spelled out because the vector sits inside the result; returning *parsed alone
  // would copy it.
  return std::move(*parsed);
}

// Serves both key and type lines, since each becomes a KeysAction: key gives one press, type one
// for each character.
std::vector<KeyPress> Keys(std::string_view line) {
  const auto lines = Lines(line);
  // The size is tested first, so lines[0] is not read when the parse failed and Lines came back
  // empty.
  if (lines.size() != 1 || !std::holds_alternative<KeysAction>(lines[0].action)) {
    ADD_FAILURE() << "no keys from '" << line << "'";
    return {};
  }
  return std::get<KeysAction>(lines[0].action).keys;
}

// Fourteen lines of script give ten actions. Comments, blank lines and a line with just a tab give
// none, yet they still count towards the line numbers.
TEST(Script, EveryActionWithItsLineNumber) {
  const auto lines = Lines(
      "# a comment\n"
      "\n"
      "move 10 -20\r\n"
      "  press right\n"
      "release middle\n"
      "click 639 479\n"
      "click 1 2 RIGHT\n"
      "wait 1.5\n"
      "clock 09:05:00\n"
      "clock 23:59:59 12-31-2025\n"
      "snapshot out dir/screen 1.png\n"
      "   # indented comment\n"
      "\t\n"
      "move 32767 -32768");
  // Has to stop the test on a wrong count, as the checks below index up to lines[9].
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].line, 3);
  const auto& move = std::get<MoveAction>(lines[0].action);
  EXPECT_EQ(move.x, 10);
  // This line ends in \r\n, so the carriage return must be gone before the number is read.
  EXPECT_EQ(move.y, -20);
  const auto& press = std::get<ButtonAction>(lines[1].action);
  EXPECT_EQ(press.button, MouseButton::Right);
  EXPECT_TRUE(press.down);
  const auto& release = std::get<ButtonAction>(lines[2].action);
  EXPECT_EQ(release.button, MouseButton::Middle);
  EXPECT_FALSE(release.down);
  const auto& click = std::get<ClickAction>(lines[3].action);
  EXPECT_EQ(click.x, 639);
  // A click that names no button uses the left one.
  EXPECT_EQ(click.button, MouseButton::Left);
  EXPECT_EQ(std::get<ClickAction>(lines[4].action).button, MouseButton::Right);
  EXPECT_EQ(std::get<WaitAction>(lines[5].action).micros, 1500000u);
  // The action keeps the clock's text as it was written; the date after the time may be left out.
  EXPECT_EQ(std::get<ClockAction>(lines[6].action).text, "09:05:00");
  EXPECT_EQ(std::get<ClockAction>(lines[7].action).text, "23:59:59 12-31-2025");
  // The file name is the whole rest of the line, so blanks inside it stay.
  EXPECT_EQ(std::get<SnapshotAction>(lines[8].action).file, "out dir/screen 1.png");
  // The last line has no newline at its end and is still read.
  EXPECT_EQ(lines[9].line, 14);
  // The two ends of a signed 16-bit range are accepted; 40000 is among the mistakes below.
  EXPECT_EQ(std::get<MoveAction>(lines[9].action).x, 32767);
  EXPECT_EQ(std::get<MoveAction>(lines[9].action).y, -32768);
}

TEST(Script, WaitBounds) {
  struct Case {
    const char* seconds;
    // Needs 64 bits: the longest wait, 86400000000, does not fit in 32.
    std::uint64_t micros;
  };
  for (const Case& c : {Case{"0", 0}, Case{"0.0000004", 0}, Case{".25", 250000},
                        Case{"2.", 2000000}, Case{"86400", 86400000000}}) {
    const auto lines = Lines(std::string("wait ") + c.seconds);
    ASSERT_EQ(lines.size(), 1u) << c.seconds;
    EXPECT_EQ(std::get<WaitAction>(lines[0].action).micros, c.micros) << c.seconds;
  }
}

// The braces fill a KeyPress in order: character, scan code, modifiers, code point, keypad mark. A
// character up to 0xFF, such as é, goes in the first field, while € needs the fourth.
TEST(Script, KeyNames) {
  constexpr std::uint8_t kShift = console::modifier::kShift, kAlt = console::modifier::kAlt,
                         kCtrl = console::modifier::kCtrl;
  constexpr std::uint8_t kNul = console::scan::kNul;
  struct Case {
    const char* name;
    KeyPress key;
  };
  // Names ignore case, but a single character keeps its own, so Z stays 'Z'. With Ctrl the low
  // five bits often give the result: x is 0x78, which leaves 24, and [ is 0x5B, which leaves 27.
  // The keys 2, 8, / and ? do not follow that rule: / would leave 15, yet 31 is expected. In
  // ctrl++ the last plus is the key, not a joiner.
  const Case cases[] = {
      {"a", {'a', 0}},
      {"Z", {'Z', 0}},
      {"#", {'#', 0}},
      {"~", {'~', 0}},
      {"+", {'+', 0}},
      {"\xC3\xA9", {0xE9, 0}},              // é
      {"\xE2\x82\xAC", {0, 0, 0, 0x20AC}},  // €
      {"enter", {13, 0}},
      {"ESC", {27, 0}},
      {"backspace", {8, 0}},
      {"tab", {9, 0}},
      {"space", {32, 0}},
      {"up", {0, 72}},
      {"down", {0, 80}},
      {"left", {0, 75}},
      {"right", {0, 77}},
      {"home", {0, 71}},
      {"end", {0, 79}},
      {"pgup", {0, 73}},
      {"pgdn", {0, 81}},
      {"ins", {0, 82}},
      {"del", {0, 83}},
      {"f1", {0, 59}},
      {"F5", {0, 63}},
      {"f10", {0, 68}},
      {"f11", {0, 133}},
      {"f12", {0, 134}},
      // Modifiers joined with + before the key, in any order and case.
      {"ctrl+left", {0, 75, kCtrl}},
      {"Shift+Tab", {9, 0, kShift}},
      {"ctrl+shift+f5", {0, 63, kCtrl | kShift}},
      {"shift+CTRL+f5", {0, 63, kCtrl | kShift}},
      {"alt+ctrl+shift+pgup", {0, 73, kCtrl | kShift | kAlt}},
      {"ctrl+enter", {13, 0, kCtrl}},
      {"alt+backspace", {8, 0, kAlt}},
      // Alt and Shift with a character; Shift makes a letter a capital.
      {"alt+x", {'x', 0, kAlt}},
      {"shift+x", {'X', 0, kShift}},
      {"alt+shift+x", {'X', 0, kAlt | kShift}},
      {"alt+\xE2\x82\xAC", {0, 0, kAlt, 0x20AC}},
      {"alt+space", {' ', 0, kAlt}},
      // Ctrl with a character gives its control character, where it has one.
      {"ctrl+c", {3, 0, kCtrl}},
      {"ctrl+C", {3, 0, kCtrl}},
      {"ctrl+alt+x", {24, 0, kCtrl | kAlt}},
      {"ctrl+space", {0, kNul, kCtrl}},
      {"ctrl+@", {0, kNul, kCtrl}},
      {"ctrl+2", {0, kNul, kCtrl}},
      {"ctrl+[", {27, 0, kCtrl}},
      {"ctrl+\\", {28, 0, kCtrl}},
      {"ctrl+]", {29, 0, kCtrl}},
      {"ctrl+^", {30, 0, kCtrl}},
      {"ctrl+_", {31, 0, kCtrl}},
      {"ctrl+/", {31, 0, kCtrl}},
      {"ctrl+8", {127, 0, kCtrl}},
      {"ctrl+1", {'1', 0, kCtrl}},
      {"ctrl++", {'+', 0, kCtrl}},
      {"ctrl+?", {127, 0, kCtrl}},
      // The keypad's keys as with NumLock off, marked as the keypad's.
      {"kp_enter", {13, 0, 0, 0, true}},
      {"ctrl+kp_enter", {13, 0, kCtrl, 0, true}},
      {"kp_plus", {'+', 0, 0, 0, true}},
      {"kp_minus", {'-', 0, 0, 0, true}},
      {"kp_multiply", {'*', 0, 0, 0, true}},
      {"KP_Divide", {'/', 0, 0, 0, true}},
      {"kp_0", {0, 82, 0, 0, true}},
      {"kp_1", {0, 79, 0, 0, true}},
      {"kp_2", {0, 80, 0, 0, true}},
      {"kp_3", {0, 81, 0, 0, true}},
      {"kp_4", {0, 75, 0, 0, true}},
      {"kp_5", {0, console::scan::kKeypad5, 0, 0, true}},
      {"shift+kp_5", {0, console::scan::kKeypad5, kShift, 0, true}},
      {"kp_6", {0, 77, 0, 0, true}},
      {"kp_7", {0, 71, 0, 0, true}},
      {"kp_8", {0, 72, 0, 0, true}},
      {"kp_9", {0, 73, 0, 0, true}},
      {"kp_period", {0, 83, 0, 0, true}},
  };
  for (const Case& c : cases) {
    const auto keys = Keys(std::string("key ") + c.name);
    // Guards keys[0], and the name in the message tells which row of the table failed.
    ASSERT_EQ(keys.size(), 1u) << c.name;
    EXPECT_EQ(keys[0], c.key) << c.name;
  }
}

// Ten bytes of UTF-8, in sequences of one, two, three and four, must come out as four key presses.
TEST(Script, TypeSendsUtf8TextCharacterByCharacter) {
  const std::vector<KeyPress> expected = {
      {'a', 0}, {0xE9, 0}, {0, 0, 0, 0x20AC}, {0, 0, 0, 0x1F600}};
  EXPECT_EQ(Keys("type a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), expected);
  // U+FFFD is a character like any other.
  EXPECT_EQ(Keys("type \xEF\xBF\xBD"), (std::vector<KeyPress>{{0, 0, 0, 0xFFFD}}));
}

TEST(Script, MistakesNameTheLine) {
  struct Case {
    std::string script;
    std::string expected;
  };
  // A word quoted in a message is made printable, with an odd byte shown as \xNN, and is cut after
  // 40 shown characters with "..." added.
  const Case cases[] = {
      {"move 1 1\n\n# c\nclik 3 4", "script line 4: unknown action 'clik'"},
      {"move 1", "script line 1: move takes X Y"},
      {"move 1 2 3", "move takes X Y"},
      {"move 1 2.5", "coordinate '2.5' is not a whole number"},
      {"move 40000 1", "coordinate '40000'"},
      {"move x 1", "coordinate 'x'"},
      {"click 1 2 up", "unknown button 'up'"},
      {"press", "press takes BUTTON"},
      {"release 1", "unknown button '1'"},
      {"key", "key takes one key NAME"},
      {"key a b", "key takes one key NAME"},
      {"key f13", "unknown key 'f13'"},
      {"key f0", "unknown key 'f0'"},
      {"key f01", "unknown key 'f01'"},
      {"key return", "unknown key 'return'"},
      {"key \x01", "unknown key '\\x01'"},
      {"key \xC3", "unknown key '\\xC3'"},
      {"key \xC2\x85", "unknown key '\\xC2\\x85'"},  // a C1 control character
      {"key ctrl+f13", "unknown key 'f13'"},
      {"key meta+x", "unknown modifier 'meta' in 'meta+x' (ctrl, shift or alt)"},
      {"key x+y", "unknown modifier 'x' in 'x+y'"},
      {"key ctrl+Ctrl+x", "key 'ctrl+Ctrl+x' names ctrl twice"},
      {"key ctrl+", "key 'ctrl+' names no key after its modifiers"},
      {"key shift+ctrl+", "names no key after its modifiers"},
      {"type", "type takes TEXT"},
      {"type a\x07", "control character '\\x07'"},
      {"type a\x7F", "control character '\\x7F'"},
      {"type \xC2\x9B", "control character '\\xC2\\x9B'"},
      {"type ok\xC3(", "type cannot type '\\xC3', which is not UTF-8 text"},
      {"type \xED\xA0\x80", "cannot type '\\xED'"},  // a surrogate
      {"wait", "wait takes SECONDS"},
      {"wait -1", "wait '-1' is not a number of seconds"},
      {"wait 86400.5", "wait '86400.5'"},
      {"wait 1e3", "wait '1e3'"},
      {"wait nan", "wait 'nan'"},
      {"wait inf", "wait 'inf'"},
      {"wait .", "wait '.'"},
      {"wait 1..2", "wait '1..2'"},
      {"clock 24:00:00", "clock '24:00:00' is not HH:MM:SS"},
      {"clock 10:00", "clock '10:00'"},
      {"clock 10:00:00 02-30-2026", "clock '10:00:00 02-30-2026'"},
      {"clock 10:00:00 1-1-2026", "clock '10:00:00 1-1-2026'"},
      {"snapshot", "snapshot takes a FILE"},
      {"snapshot  ", "snapshot takes a FILE"},
      {"press meta+left", "unknown modifier 'meta' in 'meta+left'"},
      {"press shift+shift+left", "button 'shift+shift+left' names shift twice"},
      {"release shift+", "button 'shift+' names no button after its modifiers"},
      {"click 1 2 shift+up", "unknown button 'up'"},
      {"wheel", "wheel takes up or down [NOTCHES]"},
      {"wheel left", "wheel turns up or down, not 'left'"},
      {"wheel up 0", "wheel '0' is not a number of notches from 1 to 100"},
      {"wheel down 101", "wheel '101'"},
      {"wheel up 1 2", "wheel takes up or down"},
      {"paste", "paste takes TEXT"},
      {"paste a\\qb", "paste has the unknown escape '\\q'"},
      {"paste ends in \\", "paste has the unknown escape '\\'"},
      {"paste \\x4", "paste takes two hexadecimal digits after \\x"},
      {"paste \\xg1", "two hexadecimal digits"},
      {"movement 1 2", "unknown action 'movement'"},
      {std::string(100, 'x'), "unknown action '" + std::string(40, 'x') + "...'"},
      {"move " + std::string(60, '\xC1') + " 1",
       [] {
         // Each 0xC1 byte is shown as the four characters \xC1, so ten of the sixty fill the limit
         // of 40.
         std::string shown;
         for (int i = 0; i < 10; ++i) shown += "\\xC1";
         return "coordinate '" + shown + "...'";
       }()},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseScript(c.script);
    // problem() is read next, which makes sense only for a failed parse.
    ASSERT_FALSE(parsed) << c.script;
    const std::string message = Describe(parsed.problem());
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.script << " -> " << message;
    EXPECT_TRUE(message.starts_with("script line ")) << message;
  }
}

// A button may come with modifiers (a drag with Shift held selects over a program that takes the
// mouse); the wheel turns a notch or more; a paste holds the rest of its line with its escapes.
TEST(Script, ButtonModifiersTheWheelAndPastes) {
  constexpr std::uint8_t kShift = console::modifier::kShift, kCtrl = console::modifier::kCtrl;
  // Backslashes are doubled for C++: the script itself holds \e, \\n, \n, \r, \t, \x41 and \x7f,
  // while é is given as its raw bytes.
  const auto lines = Lines(
      "press shift+left\n"
      "release Shift+Ctrl+left\n"
      "click 5 6 shift+middle\n"
      "wheel up\n"
      "wheel DOWN 3\n"
      "paste echo \\e[201~ \\\\n\\n\\r\\t\\x41\\x7f \xC3\xA9 \n"
      "paste  two  blanks \n");
  ASSERT_EQ(lines.size(), 7u);
  const auto& press = std::get<ButtonAction>(lines[0].action);
  EXPECT_EQ(press.button, MouseButton::Left);
  EXPECT_TRUE(press.down);
  EXPECT_EQ(press.modifiers, kShift);
  const auto& release = std::get<ButtonAction>(lines[1].action);
  EXPECT_FALSE(release.down);
  // The order and case of the modifiers do not matter; they combine as bits.
  EXPECT_EQ(release.modifiers, kShift | kCtrl);
  const auto& click = std::get<ClickAction>(lines[2].action);
  EXPECT_EQ(click.button, MouseButton::Middle);
  EXPECT_EQ(click.modifiers, kShift);
  EXPECT_EQ(std::get<ClickAction>(Lines("click 1 2")[0].action).modifiers, 0);
  // Without a count the wheel turns one notch. Up is positive and down negative, so DOWN 3 gives
  // -3.
  EXPECT_EQ(std::get<WheelAction>(lines[3].action).notches, 1);
  EXPECT_EQ(std::get<WheelAction>(lines[4].action).notches, -3);
  // Escapes are read once from left to right: \\n gives a backslash and an n, and the \n after it
  // gives a newline. The blank at the end of the line is kept.
  EXPECT_EQ(std::get<PasteAction>(lines[5].action).text, "echo \x1b[201~ \\n\n\r\tA\x7f \xC3\xA9 ");
  // One blank parts the action's name from its text; the second already belongs to the text.
  EXPECT_EQ(std::get<PasteAction>(lines[6].action).text, " two  blanks ");
}

// A failed parse would also give an empty vector here, but Lines records a failure for it, so the
// two cannot be confused.
TEST(Script, EmptyAndCommentOnlyScriptsHaveNoActions) {
  EXPECT_TRUE(Lines("").empty());
  EXPECT_TRUE(Lines("\n\r\n# only\n   \n").empty());
}

}  // namespace
}  // namespace bevel::frontend
