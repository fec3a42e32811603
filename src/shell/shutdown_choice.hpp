// The full desktop's Shutdown question: a window of three choices, the command prompt first
// (what Enter takes at once), Quit Bevel and Cancel, worked with Up, Down, Enter, Escape and
// clicks. The screen under it is put back exactly when it closes.
#pragma once

#include <array>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::shell {

enum class ShutdownChoice { Prompt, Quit, Cancel };

inline constexpr std::array<std::string_view, 3> kShutdownChoices = {"Go to the command prompt",
                                                                     "Quit Bevel", "Cancel"};

ShutdownChoice AskShutdown(context::Shell& shell);

}  // namespace bevel::shell
