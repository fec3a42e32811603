// The full desktop's Control Panel: a dialog that changes OS.INI's colours, screen saver and
// background picture, and the window's own settings (its scale and full screen).
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// Opens the dialog with the pointer shown and returns when it has closed: true when OS.INI was
// written and the desktop is to be built again from it, false when it was not (the window's
// settings alone may have changed: the window is told of them at once).
bool ControlPanel(context::Shell& shell);

}  // namespace bevel::shell
