// The shell's entry point.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// Places the mouse-call routine, selects the graphics screen, clears it and builds the desktop.
// Returns only when the user quits Bevel from the full desktop's Shutdown: failures leave as
// platform::Failure, a switched-off machine as PowerOff.
void ShellMain(context::Shell& shell);

}  // namespace bevel::shell
