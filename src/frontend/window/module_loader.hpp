// The SDL2 window frontend, loaded on demand: its code and SDL with everything SDL pulls in
// (audio, codecs, crypto) live in a module beside bevel, so a headless run never loads them.
#pragma once

#include "frontend/options.hpp"
#include "frontend/stop_signals.hpp"

namespace bevel::frontend {

// The module's file, beside the bevel executable, and the entry point it exports.
inline constexpr const char* kWindowModuleFile = "bevel-window.so";
inline constexpr const char* kWindowEntryName = "BevelRunWindow";
using WindowEntry = int (*)(const Options& options, StopSignals& signals);

// Loads the module and runs the shell in its window: the exit status. A stop signal ends it as
// closing the window does, with status 128 + the signal's number. When the module cannot be
// loaded, says why on standard error and gives 1.
int RunWindow(const Options& options);

}  // namespace bevel::frontend
