// The SDL2 window frontend.
#pragma once

#include "frontend/options.hpp"
#include "frontend/stop_signals.hpp"

namespace bevel::frontend {

// Opens the window, settles the desktop folder and runs the shell in it. A stop signal ends it
// as closing the window does, with status 128 + the signal's number.
int RunWindow(Options options, StopSignals& signals);

}  // namespace bevel::frontend
