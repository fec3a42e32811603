// The SDL2 window frontend.
#pragma once

#include "frontend/options.hpp"

namespace bevel::frontend {

// Opens the window, settles the desktop folder and runs the shell in it.
int RunWindow(Options options);

}  // namespace bevel::frontend
