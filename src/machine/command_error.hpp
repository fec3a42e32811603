// How running a command line can fail before the command runs.
#pragma once

#include <string>

namespace bevel::machine {

// NoTerminal: no pseudo-terminal to run it on could be had.
enum class CommandError { None, CannotStart, OutOfMemory, NoTerminal };

// Why the last command could not start: the interpreter it was to run, whether COMSPEC named it,
// and the system's error number.
struct CommandStartFailure {
  std::string interpreter;
  bool from_comspec = false;
  int error = 0;
};

}  // namespace bevel::machine
