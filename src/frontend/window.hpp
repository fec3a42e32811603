// The SDL2 window frontend.
#pragma once

#include "frontend/options.hpp"

namespace bevel::frontend {

int RunWindow(const Options& options);

}  // namespace bevel::frontend
