// The desktop's one event loop.
#pragma once

#include "shell/shared_state.hpp"

namespace bevel::shell {

// How a run of the loop ends: it only ever ends by asking for the desktop to be rebuilt.
enum class LoopEnd { Restart };

LoopEnd DesktopLoop(Shell& shell);

}  // namespace bevel::shell
