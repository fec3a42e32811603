// Shutdown: the screen fades to black and the user gets the command interpreter's prompt on the
// text screen; leaving it brings back the graphics screen for a rebuilt desktop.
#pragma once

#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::shell {

// The full desktop's line above the prompt.
inline constexpr std::string_view kReturnHint = "Type EXIT to return to the desktop.";

// The whole sequence; the desktop is then rebuilt (the caller's loop ends with a restart).
void ShutdownSequence(context::Shell& shell);

// The switch to the text screen, the interactive prompt and the switch back. On the full desktop,
// a prompt left in a folder without OS.INI moves back to the desktop folder when that has one,
// and the host is told so.
void ShutdownToPrompt(context::Shell& shell);

}  // namespace bevel::shell
