/*
 * Holds one line of text, its cursor and the start of the part a fixed strip shows, and changes
 * them in answer to keys and clicks. Press applies a key itself or hands Enter and Escape back to
 * the caller. Text changes and cursor moves end in Scroll, so that Shown and the cursor's cell
 * start from a valid place. The last two functions work on plain lines and keep the history
 * bounded.
 */
#include "draw/line_editor.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/keyboard_buffer.hpp"
#include "platform/input.hpp"

namespace bevel::draw {

namespace {

using console::key_character::kBackspace;
using console::key_character::kEnter;
using console::key_character::kEscape;

}  // namespace

// recalled_ takes its size from the member history_, which is declared earlier and so already
// filled; starting one past the last index makes the typed line the current one.
LineEditor::LineEditor(int capacity, int cells, std::vector<std::string> history,
                       TypedCharacters typed)
    : capacity_(capacity),
      cells_(cells),
      typed_(typed),
      history_(std::move(history)),
      recalled_(history_.size()) {}

KeyEffect LineEditor::Press(const console::KeyPress& key) {
  const int length = static_cast<int>(text_.size());
  const std::uint8_t code = key.character;
  const int before = cursor_;
  const std::string old_text = text_;

  if (const std::optional<std::uint8_t> extended = platform::ExtendedScan(key)) {
    namespace scan = console::scan;
    switch (*extended) {
      case scan::kLeft:
        cursor_ = std::max(0, cursor_ - 1);
        break;
      case scan::kRight:
        cursor_ = std::min(length, cursor_ + 1);
        break;
      case scan::kHome:
        cursor_ = 0;
        break;
      case scan::kEnd:
        cursor_ = length;
        break;
      case scan::kDelete:
        if (cursor_ < length) text_.erase(static_cast<std::size_t>(cursor_), 1);
        break;
      case scan::kUp:
        if (recalled_ > 0) Recall(recalled_ - 1);
        break;
      case scan::kDown:
        if (recalled_ < history_.size()) Recall(recalled_ + 1);
        break;
      default:
        break;
    }
  } else if (code == kEnter) {
    return KeyEffect::Enter;
  } else if (code == kEscape) {
    return KeyEffect::Escape;
  } else if (code == kBackspace) {
    // The cursor steps back before the erase, so the character to its left goes: "abc" with the
    // cursor at 2 becomes "ac" with it at 1.
    if (cursor_ > 0) text_.erase(static_cast<std::size_t>(--cursor_), 1);
  } else if (code >= 32 && code <= 126 && length < capacity_ &&
             (typed_ == TypedCharacters::Printable || (code >= '0' && code <= '9'))) {
    text_.insert(static_cast<std::size_t>(cursor_++), 1, static_cast<char>(code));
  }

  const int shown_before = first_shown_;
  Scroll();
  const bool changed = cursor_ != before || text_ != old_text || first_shown_ != shown_before;
  return changed ? KeyEffect::Edited : KeyEffect::Ignored;
}

void LineEditor::SetText(std::string_view text) {
  text_ = text.substr(0, static_cast<std::size_t>(capacity_));
  cursor_ = static_cast<int>(text_.size());
  first_shown_ = 0;
  // Moves the strip on from 0 when the text is too long for the cursor after it to fit.
  Scroll();
}

void LineEditor::PlaceCursor(int cell) {
  cell = std::clamp(cell, 0, cells_ - 1);
  cursor_ = std::min(first_shown_ + cell, static_cast<int>(text_.size()));
  Scroll();
}

std::string LineEditor::Shown() const {
  std::string shown =
      text_.substr(static_cast<std::size_t>(first_shown_), static_cast<std::size_t>(cells_));
  shown.resize(static_cast<std::size_t>(cells_), ' ');
  return shown;
}

void LineEditor::Recall(std::size_t index) {
  // The draft is saved only on leaving the typed line, so stepping between old lines cannot
  // overwrite it. Changes made to a recalled line are lost at the next step, as history_ itself is
  // not written.
  if (recalled_ == history_.size()) draft_ = text_;
  recalled_ = index;
  text_ = recalled_ == history_.size() ? draft_ : history_[recalled_];
  if (static_cast<int>(text_.size()) > capacity_) text_.resize(static_cast<std::size_t>(capacity_));
  cursor_ = static_cast<int>(text_.size());
}

void LineEditor::Scroll() {
  const int last_cell = cells_ - 1;
  const int length = static_cast<int>(text_.size());
  first_shown_ = std::min(first_shown_, std::max(0, length - last_cell));
  first_shown_ = std::min(first_shown_, cursor_);
  // This step comes last so that the cursor's cell never exceeds cells_ - 1. With 10 cells, the
  // cursor after 10 characters and the strip at 0, it gives 10 - 9 = 1, which puts the cursor in
  // cell 9.
  first_shown_ = std::max(first_shown_, cursor_ - last_cell);
}

bool BlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

void RememberLine(std::vector<std::string>& history, std::string_view line) {
  if (!history.empty() && history.back() == line) return;
  history.emplace_back(line);
  if (history.size() > kRememberedLines)
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kRememberedLines));
}

}  // namespace bevel::draw
