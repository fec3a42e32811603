// Building the desktop, and rebuilding it whenever its loop asks for a restart.
#pragma once

#include "shell/shared_state.hpp"

namespace bevel::shell {

// Builds the whole desktop and runs its loop; a restart request starts again from reading the
// settings, in this same frame, so no call depth builds up. Never returns.
[[noreturn]] void StartDesktop(Shell& shell);

}  // namespace bevel::shell
