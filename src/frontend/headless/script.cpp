/*
 * Turns the text of an input script into a list of typed actions, giving up at the first line that
 * cannot be used. ParseScript cuts the text into lines, and ParseAction picks a branch by the
 * first word and checks the arguments with the small readers before it. A reader fails either with
 * an empty optional, and its caller words the message, or with a string in a variant, which is the
 * finished message and is passed up unchanged. ParseScript alone adds the line number. Nothing is
 * remembered from one line to the next except that number, so a release without a press is
 * accepted here.
 */
#include "frontend/headless/script.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "console/utf8.hpp"
#include "platform/failure.hpp"

namespace bevel::frontend {

namespace {

using platform::Quoted;

// A carriage return is not a blank, so one inside a line stays part of its word; ParseScript takes
// off the one at the line's end.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 character pass through
// intact.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The words are views into `text` and live no longer than it does. A run of blanks separates like
// a single one, and no word is ever empty.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Blanks at the end of the text leave i equal to start, which must not add an empty word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The 16-bit type does the range check: from_chars reports 40000 as out of range instead of
// wrapping it. Comparing `end` refuses trailing text such as 12px, and a leading + is refused too.
std::optional<int> Coordinate(std::string_view word) {
  std::int16_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<console::MouseButton> Button(std::string_view word) {
  const std::string name = Lower(word);
  if (name == "left") return console::MouseButton::Left;
  if (name == "right") return console::MouseButton::Right;
  if (name == "middle") return console::MouseButton::Middle;
  return std::nullopt;
}

// The modifiers before a name, each ended by a + (shift+left); `rest` keeps what follows them.
// The name's own + (ctrl++) is no modifier's end. `what` names in a message what the name is
// for (key, button).
std::variant<std::uint8_t, std::string> Modifiers(std::string_view name, std::string_view what,
                                                  std::string_view& rest) {
  namespace modifier = console::modifier;
  std::uint8_t held = 0;
  rest = name;
  // A + at position 0 is the name itself and ends the loop. With ctrl++ the first pass finds the +
  // at 4 and leaves "+" in `rest`; the next finds it at 0 and stops.
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus > 0;
       plus = rest.find('+')) {
    const std::string word = Lower(rest.substr(0, plus));
    std::uint8_t bit = 0;
    if (word == "ctrl") bit = modifier::kCtrl;
    if (word == "shift") bit = modifier::kShift;
    if (word == "alt") bit = modifier::kAlt;
    if (bit == 0)
      return "unknown modifier " + Quoted(rest.substr(0, plus)) + " in " + Quoted(name) +
             " (ctrl, shift or alt)";
    if ((held & bit) != 0)
      return std::string(what) + " " + Quoted(name) + " names " + word + " twice";
    held |= bit;
    rest.remove_prefix(plus + 1);
    // Reached by a name such as shift+, where the last modifier has used up all the text.
    if (rest.empty())
      return std::string(what) + " " + Quoted(name) + " names no " + std::string(what) +
             " after its modifiers";
  }
  return held;
}

// A button, after any modifiers joined to it (shift+left).
std::variant<ButtonAction, std::string> ButtonNamed(std::string_view name) {
  std::string_view rest;
  auto held = Modifiers(name, "button", rest);
  if (auto* message = std::get_if<std::string>(&held)) return std::move(*message);
  const auto button = Button(rest);
  if (!button) return "unknown button " + Quoted(rest) + " (left, right or middle)";
  // `down` starts as true, a press; the release branch of ParseAction clears it afterwards.
  return ButtonAction{*button, true, std::get<std::uint8_t>(held)};
}

// A `paste` line's text with its escapes read (see PasteAction).
std::variant<PasteAction, std::string> PasteText(std::string_view escaped) {
  PasteAction paste;
  for (std::size_t at = 0; at < escaped.size(); ++at) {
    if (escaped[at] != '\\') {
      paste.text += escaped[at];
      continue;
    }
    // A NUL stands for a backslash that ends the text, so it falls to the default case, where the
    // message quotes the lone backslash.
    const char kind = at + 1 < escaped.size() ? escaped[at + 1] : '\0';
    // `at` now stands on the escape's letter. Each `continue` below goes on with the for loop,
    // whose own ++at then steps past that letter.
    ++at;
    switch (kind) {
      case 'n':
        paste.text += '\n';
        continue;
      case 'r':
        paste.text += '\r';
        continue;
      case 't':
        paste.text += '\t';
        continue;
      case 'e':
        paste.text += '\x1b';
        continue;
      case '\\':
        paste.text += '\\';
        continue;
      case 'x': {
        unsigned value = 0;
        const char* first = escaped.data() + at + 1;
        // The range is cut at the end of the text, so an escape with one digit or none reads
        // nothing beyond it; the test of `end` then refuses it, since both digits must be used.
        const char* last = escaped.data() + std::min(escaped.size(), at + 3);
        const auto [end, ec] = std::from_chars(first, last, value, 16);
        if (ec == std::errc{} && end == first + 2) {
          paste.text += static_cast<char>(value);
          // Leaves `at` on the second digit, for the loop to step past.
          at += 2;
          continue;
        }
        return std::string("paste takes two hexadecimal digits after \\x");
      }
      default:
        return "paste has the unknown escape " +
               Quoted(escaped.substr(at - 1, kind == '\0' ? 1 : 2)) +
               " (\\n, \\r, \\t, \\e, \\xHH or \\\\)";
    }
  }
  return paste;
}

std::optional<std::uint64_t> WaitMicros(std::string_view word) {
  // Plain decimals only: no sign, exponent, hex, "inf" or "nan".
  bool digits = false;
  for (char c : word) {
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c != '.')
      return std::nullopt;
  }
  // A lone "." passes the loop above but holds no number.
  if (!digits) return std::nullopt;
  double seconds = 0;
  const auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), seconds, std::chars_format::fixed);
  // Catches 1.2.3, where the conversion stops at the second point.
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (!(seconds >= 0 && seconds <= kMaxWaitSeconds)) return std::nullopt;
  // Rounds to the nearest microsecond: 1.5 gives 1500000, and 0.0000004 gives 0. The limit checked
  // above keeps the product far within the integer's range.
  return static_cast<std::uint64_t>(std::llround(seconds * 1e6));
}

struct NamedKey {
  std::string_view name;
  console::KeyPress key;
};

// Names must be in lower case, because KeyNamed lowers the word before it compares. Modifiers stay
// 0 here and are filled in on a copy.
constexpr NamedKey kNamedKeys[] = {
    {"enter", {13, 0}},
    {"esc", {27, 0}},
    {"backspace", {8, 0}},
    {"tab", {9, 0}},
    {"up", {0, console::scan::kUp}},
    {"down", {0, console::scan::kDown}},
    {"left", {0, console::scan::kLeft}},
    {"right", {0, console::scan::kRight}},
    {"home", {0, console::scan::kHome}},
    {"end", {0, console::scan::kEnd}},
    {"pgup", {0, console::scan::kPageUp}},
    {"pgdn", {0, console::scan::kPageDown}},
    {"ins", {0, console::scan::kInsert}},
    {"del", {0, console::scan::kDelete}},
    {"f11", {0, console::scan::kF11}},
    {"f12", {0, console::scan::kF12}},
    {"super", {0, console::scan::kSuper}},
    {"menu", {0, console::scan::kMenu}},
    // The keypad's keys, as with NumLock off.
    {"kp_enter", {13, 0, 0, 0, true}},
    {"kp_plus", {'+', 0, 0, 0, true}},
    {"kp_minus", {'-', 0, 0, 0, true}},
    {"kp_multiply", {'*', 0, 0, 0, true}},
    {"kp_divide", {'/', 0, 0, 0, true}},
    {"kp_0", {0, console::scan::kInsert, 0, 0, true}},
    {"kp_1", {0, console::scan::kEnd, 0, 0, true}},
    {"kp_2", {0, console::scan::kDown, 0, 0, true}},
    {"kp_3", {0, console::scan::kPageDown, 0, 0, true}},
    {"kp_4", {0, console::scan::kLeft, 0, 0, true}},
    {"kp_5", {0, console::scan::kKeypad5, 0, 0, true}},
    {"kp_6", {0, console::scan::kRight, 0, 0, true}},
    {"kp_7", {0, console::scan::kHome, 0, 0, true}},
    {"kp_8", {0, console::scan::kUp, 0, 0, true}},
    {"kp_9", {0, console::scan::kPageUp, 0, 0, true}},
    {"kp_period", {0, console::scan::kDelete, 0, 0, true}},
};

using Parsed = std::variant<ScriptAction, std::string>;

// Printable: not a control character (C0, DEL, C1).
bool Prints(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

// The text after the action word and exactly one blank, kept as it is.
std::optional<std::string_view> Rest(std::string_view line, std::string_view word) {
  // `word` must be the line's first word as written, not its lowered form, or find would miss it
  // in a line such as "TYPE abc". Only one blank is skipped, so a second one belongs to the text.
  const std::size_t at = line.find(word) + word.size();
  if (at >= line.size()) return std::nullopt;
  std::string_view rest = line.substr(at + 1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

// The line must start with a non-blank character: words[0] is read unchecked, and Rest counts on
// the word being at the front. ParseScript sees to both.
Parsed ParseAction(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  const std::string action = Lower(words[0]);
  const std::size_t args = words.size() - 1;
  auto count_error = [&](std::string_view usage) {
    return std::string(action) + " takes " + std::string(usage);
  };

  if (action == "move" || action == "click") {
    if (action == "move" ? args != 2 : (args != 2 && args != 3))
      return count_error(action == "move" ? "X Y" : "X Y [BUTTON]");
    const auto x = Coordinate(words[1]);
    const auto y = Coordinate(words[2]);
    if (!x) return "coordinate " + Quoted(words[1]) + " is not a whole number from -32768 to 32767";
    if (!y) return "coordinate " + Quoted(words[2]) + " is not a whole number from -32768 to 32767";
    if (action == "move") return ScriptAction{MoveAction{*x, *y}};
    // Without a third argument the defaults stand: the left button with no modifiers.
    ButtonAction button;
    if (args == 3) {
      auto named = ButtonNamed(words[3]);
      if (auto* message = std::get_if<std::string>(&named)) return std::move(*message);
      button = std::get<ButtonAction>(named);
    }
    return ScriptAction{ClickAction{*x, *y, button.button, button.modifiers}};
  }
  if (action == "press" || action == "release") {
    if (args != 1) return count_error("BUTTON");
    auto named = ButtonNamed(words[1]);
    if (auto* message = std::get_if<std::string>(&named)) return std::move(*message);
    ButtonAction button = std::get<ButtonAction>(named);
    button.down = action == "press";
    return ScriptAction{button};
  }
  if (action == "wheel") {
    if (args != 1 && args != 2) return count_error("up or down [NOTCHES]");
    const std::string way = Lower(words[1]);
    if (way != "up" && way != "down") return "wheel turns up or down, not " + Quoted(words[1]);
    int notches = 1;
    if (args == 2) {
      const auto [end, ec] =
          std::from_chars(words[2].data(), words[2].data() + words[2].size(), notches);
      // from_chars accepts a minus sign, so the lower bound is what refuses -3.
      if (ec != std::errc{} || end != words[2].data() + words[2].size() || notches < 1 ||
          notches > 100)
        return "wheel " + Quoted(words[2]) + " is not a number of notches from 1 to 100";
    }
    // The direction becomes the sign: "wheel down 3" gives -3.
    return ScriptAction{WheelAction{way == "up" ? notches : -notches}};
  }
  if (action == "paste") {
    const auto text = Rest(line, words[0]);
    if (!text) return std::string("paste takes TEXT after one blank");
    auto paste = PasteText(*text);
    if (auto* message = std::get_if<std::string>(&paste)) return std::move(*message);
    return ScriptAction{std::get<PasteAction>(std::move(paste))};
  }
  if (action == "key") {
    if (args != 1) return count_error("one key NAME");
    auto key = KeyNamed(words[1]);
    if (auto* message = std::get_if<std::string>(&key)) return std::move(*message);
    return ScriptAction{KeysAction{{std::get<console::KeyPress>(key)}}};
  }
  if (action == "type") {
    const auto text = Rest(line, words[0]);
    if (!text) return std::string("type takes TEXT after one blank");
    KeysAction keys;
    // Steps by whole characters, not bytes. Backslashes are typed as they are, unlike in `paste`.
    for (std::size_t at = 0; at < text->size();) {
      const console::Utf8Step next = console::DecodeUtf8(*text, at);
      const std::string_view bytes = text->substr(at, next.bytes);
      if (!next.character) return "type cannot type " + Quoted(bytes) + ", which is not UTF-8 text";
      // Tab is the one control character let through.
      if (*next.character != U'\t' && !Prints(*next.character))
        return "type cannot type the control character " + Quoted(bytes);
      keys.keys.push_back(console::TypedKey(*next.character));
      at += next.bytes;
    }
    return ScriptAction{std::move(keys)};
  }
  if (action == "wait") {
    if (args != 1) return count_error("SECONDS");
    const auto micros = WaitMicros(words[1]);
    if (!micros) return "wait " + Quoted(words[1]) + " is not a number of seconds from 0 to 86400";
    return ScriptAction{WaitAction{*micros}};
  }
  if (action == "clock") {
    if (args != 1 && args != 2) return count_error("HH:MM:SS [MM-DD-YYYY]");
    std::string text(words[1]);
    if (args == 2) text += " " + std::string(words[2]);
    // Only checks the form; the parsed time is dropped and the text kept. Joining the words again
    // has reduced the blanks between time and date to one.
    if (!machine::ParseCivilTime(text))
      return "clock " + Quoted(text) + " is not HH:MM:SS [MM-DD-YYYY]";
    return ScriptAction{ClockAction{std::move(text)}};
  }
  if (action == "snapshot") {
    const auto file = Rest(line, words[0]);
    // A name of blanks alone is refused, but blanks within or after a name are kept, so "snapshot
    // my screen.png" names one file.
    if (!file || Words(*file).empty()) return std::string("snapshot takes a FILE");
    return ScriptAction{SnapshotAction{std::filesystem::path(std::string(*file))}};
  }
  return "unknown action " + Quoted(words[0]);
}

}  // namespace

std::variant<console::KeyPress, std::string> KeyNamed(std::string_view name) {
  namespace modifier = console::modifier;
  // The modifiers before the key, each ended by a +; the key may be + itself (ctrl++).
  std::string_view rest;
  auto modifiers = Modifiers(name, "key", rest);
  if (auto* message = std::get_if<std::string>(&modifiers)) return std::move(*message);
  const std::uint8_t held = std::get<std::uint8_t>(modifiers);
  // Shift changes only a to z, so shift+1 stays the character 1 with the modifier held. Ctrl is
  // tried after that and sees the raised letter; where ControlKey has no answer, the character is
  // typed with its modifiers.
  auto character = [held](char32_t c) -> console::KeyPress {
    if ((held & modifier::kShift) != 0 && c >= U'a' && c <= U'z') c -= U'a' - U'A';
    if ((held & modifier::kCtrl) != 0)
      if (const auto control = console::ControlKey(c, held)) return *control;
    return console::TypedKey(c, held);
  };
  // A single character is tried before the names, so "f" is the letter while "f5" goes on to the
  // tests below. It must fill all of `rest`.
  const console::Utf8Step first = console::DecodeUtf8(rest, 0);
  if (first.bytes == rest.size() && first.character && *first.character != U' ' &&
      Prints(*first.character))
    return character(*first.character);
  const std::string lower = Lower(rest);
  if (lower == "space") return character(U' ');
  for (const NamedKey& named : kNamedKeys) {
    if (lower != named.name) continue;
    console::KeyPress key = named.key;
    // Replaces the modifiers on the copy, so shift+left is the table's entry with shift held.
    key.modifiers = held;
    return key;
  }
  // f1 .. f10 have consecutive scan codes; f11 and f12 are in the table.
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int number = 0;
    const auto [end, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), number);
    // The test for '0' refuses f01, which would otherwise read as 1. For f5 the scan code is kF1 +
    // 4.
    if (ec == std::errc{} && end == lower.data() + lower.size() && lower[1] != '0' && number >= 1 &&
        number <= 10)
      return console::KeyPress{0, static_cast<std::uint8_t>(console::scan::kF1 + number - 1), held,
                               0};
  }
  return "unknown key " + Quoted(rest);
}

// An empty text, or one of comments alone, gives an empty list and no problem. On a mistake the
// actions read so far are dropped.
Result<std::vector<ScriptLine>> ParseScript(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // For a last line without a line feed this passes the end of the text and stops the loop.
    at = end + 1;
    // Counted before blank and comment lines are skipped, so the number matches the line's place
    // in the script.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    // Leading blanks go before the # test, so an indented comment is skipped too. Trailing blanks
    // stay, because `type` and `paste` keep them as text.
    line.remove_prefix(first);
    if (line.empty() || line[0] == '#') continue;

    Parsed parsed = ParseAction(line);
    if (auto* message = std::get_if<std::string>(&parsed))
      return Problem{"script line " + std::to_string(number), {}, *message};
    lines.push_back({number, std::get<ScriptAction>(std::move(parsed))});
  }
  return lines;
}

}  // namespace bevel::frontend
