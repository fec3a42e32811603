// The desktop's one event loop.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// How a run of the loop ends: by asking for the desktop to be rebuilt, or (the full desktop's
// Shutdown offers it) for Bevel to end.
enum class LoopEnd { Restart, Quit };

LoopEnd DesktopLoop(context::Shell& shell);

}  // namespace bevel::shell
