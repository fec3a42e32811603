// Building the desktop, and rebuilding it whenever its loop asks for a restart.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// Builds the whole desktop and runs its loop; a restart request starts again from reading the
// settings, in this same frame, so no call depth builds up. Returns only when the user quits
// Bevel from the full desktop's Shutdown.
void StartDesktop(context::Shell& shell);

}  // namespace bevel::shell
