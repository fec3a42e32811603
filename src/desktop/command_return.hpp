// On the full desktop a command runs and the desktop comes back: what it printed stays until a
// key or a click, then the screen and its colours are put back as they were before it ran,
// without building the desktop again.
#pragma once

#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// The prompt a command that printed on the desktop leaves on the last text row.
inline constexpr std::string_view kReturnPrompt = "Press any key to return to the desktop";

// Runs `command_line` through the command interpreter and puts the desktop back afterwards. A
// command that drew nothing on the screen (a program with a window of its own, a DOS program in
// DOSBox) returns at once; one that did waits for a key or a click first.
void RunCommandAndReturn(context::Shell& shell, std::string_view command_line);

}  // namespace bevel::desktop
