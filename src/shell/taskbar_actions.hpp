// What the full desktop's taskbar buttons do, whether clicked or taken from the keyboard.
#pragma once

#include <cstddef>

#include "context/shell_context.hpp"
#include "shell/loop_state.hpp"

namespace bevel::shell {

// The action of button `button` (kRunButton ... kShutdownButton) once it has been pressed.
PassFlow TaskbarAction(context::Shell& shell, std::size_t button);

// The full desktop's Shutdown: asks whether to go to the command prompt (and back afterwards, the
// desktop then rebuilt) or to quit Bevel, or neither.
PassFlow FullShutdown(context::Shell& shell);

}  // namespace bevel::shell
