// The desktop's one event loop.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::shell {

// How a run of the loop ends: it only ever ends by asking for the desktop to be rebuilt.
enum class LoopEnd { Restart };

LoopEnd DesktopLoop(context::Shell& shell);

}  // namespace bevel::shell
