// The full desktop's Control Panel: a dialog that changes OS.INI's colours and screen saver.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// Opens the dialog with the pointer shown and returns when it has closed: true when OS.INI was
// written and the desktop is to be built again from it, false when nothing changed.
bool ControlPanel(context::Shell& shell);

}  // namespace bevel::shell
