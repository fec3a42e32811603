// The full desktop's line editor as a pure state machine: the text and its cursor, the part of
// it a strip of text cells shows, and stepping through the lines run before. Keys come as the
// keyboard gives them: a character, or an extended key's scan code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard_buffer.hpp"

namespace bevel::draw {

// What a key asks of the editing.
enum class KeyEffect {
  Ignored,  // nothing changed
  Edited,   // the text, the cursor or the part shown changed
  Enter,
  Escape,
};

// The characters a field takes as typed: any printable one, or digits alone (a number the shell
// compares as text, where anything else would never match).
enum class TypedCharacters { Printable, Digits };

class LineEditor {
 public:
  // At most `capacity` characters, shown in a strip of `cells` cells that also holds the cursor
  // (so a line as long as the strip scrolls by one). `history` is oldest first.
  LineEditor(int capacity, int cells, std::vector<std::string> history,
             TypedCharacters typed = TypedCharacters::Printable);

  // Starts over with `text` (cut to the capacity), the cursor after it. The text is taken as it
  // is: only what is typed afterwards must be of the editor's characters.
  void SetText(std::string_view text);

  KeyEffect Press(const console::KeyPress& key);
  // A click on the strip's cell `cell` (from 0): the cursor goes to the character shown there,
  // or to the end when the cell lies past it.
  void PlaceCursor(int cell);

  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }  // 0 to the text's length: the character it stands on
  int first_shown() const { return first_shown_; }
  int cursor_cell() const { return cursor_ - first_shown_; }
  // The strip's characters: the part of the text shown, blanks after it.
  std::string Shown() const;

 private:
  void Recall(std::size_t index);
  // Keeps the cursor inside the strip and, at the end of the text, the strip filled.
  void Scroll();

  int capacity_;
  int cells_;
  TypedCharacters typed_;
  std::vector<std::string> history_;
  std::size_t recalled_;  // the history line shown; history_.size() for the line being typed
  std::string draft_;     // the line being typed, kept while earlier lines are shown
  std::string text_;
  int cursor_ = 0;
  int first_shown_ = 0;
};

// True when the line holds nothing but blanks.
bool BlankLine(std::string_view line);

// How many lines the history keeps: the oldest go first.
inline constexpr std::size_t kRememberedLines = 1000;

// Adds a line that was run to the history, unless it equals the newest one there.
void RememberLine(std::vector<std::string>& history, std::string_view line);

}  // namespace bevel::draw
