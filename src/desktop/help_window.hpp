// The full desktop's help: a window of the shell's kit that says which keys and mouse actions do
// what, and where the files are that shape the desktop. OK, Enter or Escape closes it, and the
// screen under it is put back exactly.
#pragma once

#include <string>
#include <vector>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// The help's lines, the files named by where they are on this machine.
std::vector<std::string> HelpLines(const platform::Platform& platform);

void ShowHelp(context::Shell& shell);

}  // namespace bevel::desktop
