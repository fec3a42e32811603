// One run of the shell on a fresh emulated PC, for either frontend: builds the machine, the
// platform and the shell, runs the shell until it fails or the machine is switched off, and
// gives the exit status.
#pragma once

#include <functional>
#include <ostream>

#include "frontend/options.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

// Programs that come with bevel (its screen saver) stand beside it: PATH gets that folder last,
// so command lines find them there when the user's PATH has none of the same name.
void AddOwnFolderToPath();

// A failure writes its report to `err` and gives status 1; a switched-off machine gives its
// own status. `at_end` sees the machine as it was left, in either case.
int RunShellSession(machine::Host& host, const Options& options, std::ostream& err,
                    std::function<void(machine::Machine&)> at_end);

}  // namespace bevel::frontend
