#include "machine/command_interpreter.hpp"

#include "machine/machine.hpp"

namespace bevel::machine {

struct CommandInterpreter::Session {};

CommandInterpreter::CommandInterpreter(Machine& machine) : machine_(machine) {}
CommandInterpreter::~CommandInterpreter() = default;

// FIXME: placeholder until the pseudo-terminal runner lands.
CommandError CommandInterpreter::Run(std::string_view) { return CommandError::CannotStart; }
bool CommandInterpreter::running() const { return false; }
bool CommandInterpreter::alternate_screen() const { return false; }
bool CommandInterpreter::wants_mouse() const { return false; }
void CommandInterpreter::SendKey(KeyPress) {}
void CommandInterpreter::SendPointer(int, int) {}
void CommandInterpreter::SendButton(MouseButton, bool) {}
void CommandInterpreter::EndOfInput() {}

}  // namespace bevel::machine
