// Running command lines through the machine's command interpreter, and the graphics screen kept
// whole while one runs, to be put back when it has ended.
#include "platform/platform.hpp"

#include <cstring>

namespace bevel::platform {

// The drawing colour is kept along with the picture, since drawing after the return depends on
// both.
KeptScreen Platform::KeepScreen() const {
  return {machine_.KeepGraphics(), current_colour_};
}

void Platform::PutBackScreen(const KeptScreen& kept) {
  // `kept` must hold a picture, as the pointer is followed unchecked. It is only read, so the same
  // one can be put back again.
  machine_.PutBackGraphics(*kept.picture);
  current_colour_ = kept.colour;
}

bool Platform::ScreenChangedSince(const KeptScreen& kept) const {
  return machine_.GraphicsChangedSince(*kept.picture);
}

bool Platform::TextScreenShowsAnything() const {
  const console::VgaText& text = machine_.text();
  for (int row = 0; row < console::kTextRows; ++row) {
    for (int column = 0; column < console::kTextColumns; ++column) {
      const console::TextCell& cell = text.Cell(row, column);
      // Characters 0 and blank both count as empty, but a blank on a coloured background shows. A
      // foreground colour alone does not count.
      if ((cell.character != 0 && cell.character != U' ') || cell.background != 0) return true;
    }
  }
  return false;
}

namespace {

// Names the interpreter that failed and where it came from, so the user knows what to fix.
std::string CannotStartReason(const machine::Machine& machine) {
  const machine::CommandStartFailure& failure = machine.command_start_failure();
  std::string text = failure.from_comspec ? "the command interpreter that COMSPEC names ("
                                          : "Bevel's command interpreter (";
  text += failure.interpreter + ") cannot be started";
  // Error 0 means there is no system reason to add; otherwise its text follows a colon.
  if (failure.error != 0) text += std::string(": ") + std::strerror(failure.error);
  if (failure.from_comspec) text += "; is COMSPEC right?";
  return text;
}

}  // namespace

void Platform::RunCommandLine(std::string_view text, Where where) {
  // Checked before anything is started; a line of exactly kLongestCommandLine characters still
  // runs.
  if (text.size() > kLongestCommandLine)
    Fail(message::kIllegalFunctionCall, where,
         "the command line is " + std::to_string(text.size()) + " characters long; at most " +
             std::to_string(kLongestCommandLine) + " can run");
  // Fail does not return, so the failing cases need no break and a normal return means the machine
  // reported no error.
  switch (machine_.RunCommand(text)) {
    case machine::CommandError::None:
      break;
    case machine::CommandError::CannotStart:
      Fail(message::kIllegalFunctionCall, where, CannotStartReason(machine_));
    case machine::CommandError::OutOfMemory:
      Fail(message::kOutOfMemory, where);
    case machine::CommandError::NoTerminal:
      // The system's error number comes from the same failure record that CannotStartReason reads.
      Fail(message::kIllegalFunctionCall, where,
           "no pseudo-terminal could be had to run the command interpreter on (" +
               std::string(std::strerror(machine_.command_start_failure().error)) + ")");
  }
}

}  // namespace bevel::platform
