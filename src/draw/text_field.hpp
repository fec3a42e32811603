// The one-line text entry field: a sunken frame and a small line editor that writes through the
// screen's own character cells, not the pixel font, so typed text keeps its case.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::draw {

// How an editing ended. The typed text is in EntryText in every case.
enum class EditEnding {
  Enter,        // Enter was read
  MouseButton,  // a button was reported while waiting for a key; the press is not consumed
  ButtonDown,   // the left button was already down when the editing began
  Escape,       // Escape was read: the caller treats it as a cancel
  Tab,          // Tab was read where it moves the focus on (the full desktop's fields only)
  BackTab,      // Shift+Tab was read there: the focus goes back
  NoRoom,       // the field would reach past column 80; nothing was drawn
};

// Draws the sunken field covering columns x..x+width and rows y..y+height, the pointer hidden
// meanwhile.
void DrawTextFieldFrame(context::Shell& shell, int x, int y, int width, int height);

// Draws the sunken field covering columns x..x+width and rows y..y+height, then edits from text
// cell (row, column) with at most `maximum_length` characters.
EditEnding TextField(context::Shell& shell, int x, int y, int width, int height, int maximum_length,
                     int row, int column);

// Empties EntryText and edits at the current text position until Enter, Escape or a mouse button.
EditEnding EditLine(context::Shell& shell, int maximum_length);

}  // namespace bevel::draw
