// A headless run from start to end: the script read and checked before the shell starts, the
// desktop settled, the shell run on virtual time, and --snapshot written when it ends.
#pragma once

#include "frontend/options.hpp"

namespace bevel::frontend {

// The exit status: kUsageError for a script that cannot be read or used, 1 for a failure (the
// run's or the snapshot's), 128 + n after stop signal n, else the shell's own.
int RunHeadless(const Options& options);

}  // namespace bevel::frontend
