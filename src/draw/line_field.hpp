// The full desktop's text field at work: the line editor shown on a strip of text cells, with a
// cursor that stands under a character as well as after the text.
#pragma once

#include "context/shell_context.hpp"
#include "draw/line_editor.hpp"
#include "draw/text_field.hpp"

namespace bevel::draw {

// The cursor: the cell's two lowest pixel rows, which the font's letters leave free but for a
// descender's tip, in the TEXTHIGHLT colour, as a DOS prompt's cursor is drawn.
inline constexpr int kCursorTopRow = 14;  // of the cell's 16

// Shows the editor's strip from text cell (row, column) in the TEXT colour, then its cursor.
void DrawLineCells(context::Shell& shell, const LineEditor& editor, int row, int column);

// The strip alone, without its cursor: a field that has lost the focus.
void DrawLineText(context::Shell& shell, const LineEditor& editor, int row, int column);

// Whether Tab ends the editing: in a dialog of several fields it moves the focus on.
enum class TabKey { Ignored, Ends };

// Edits until Enter, Escape or a mouse button (EditEnding::Enter, Escape or MouseButton), or Tab
// when asked (EditEnding::Tab, or BackTab for Shift+Tab). A button is only observed, as in the
// classic field: the press stays in the mouse state for the caller. EntryText holds the text on
// every return; the cursor stays drawn.
EditEnding EditInCells(context::Shell& shell, LineEditor& editor, int row, int column,
                       TabKey tab = TabKey::Ignored);

}  // namespace bevel::draw
