// The Run dialog: a window over the desktop that takes a command line, restores the screen under
// it, and runs the line through the command interpreter when it names a program file. On the
// full desktop Enter runs too, any line that is not blank runs and the desktop comes back after
// it, and the field edits a long line with a cursor that moves and the lines run before.
#pragma once

#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// The dialog rectangle, inclusive: pixels (130, 170) to (455, 300).
inline constexpr int kRunDialogX = 130;
inline constexpr int kRunDialogY = 170;
inline constexpr int kRunDialogWidth = 325;
inline constexpr int kRunDialogHeight = 130;

// What a press at the mouse state's position means while the dialog waits for a click.
enum class RunDialogHit { None, Cancel, Field, Ok };

// The areas are tested in the order Cancel, field, OK; every bound is exclusive and a button
// must be down.
RunDialogHit RunDialogHitTest(int x, int y, int buttons);

// True when the text contains ".exe", ".com" or ".bat", compared byte for byte.
bool HasProgramExtension(std::string_view text);

// Opens the dialog with the pointer shown and returns when it has closed.
void RunDialog(context::Shell& shell);

}  // namespace bevel::desktop
