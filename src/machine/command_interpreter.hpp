// The DOS command interpreter, served by a host shell on a pseudo-terminal. A terminal emulator
// draws what the command prints onto the emulated screen: at the text cursor of the graphics
// screen as a DOS program's output would appear, or, for a program that takes the terminal's
// alternate screen, on the text screen while it runs.
#pragma once

#include <memory>
#include <string_view>

#include "machine/command_error.hpp"
#include "machine/keyboard_buffer.hpp"
#include "machine/mouse_driver.hpp"

namespace bevel::machine {

class Machine;

class CommandInterpreter {
 public:
  explicit CommandInterpreter(Machine& machine);
  ~CommandInterpreter();  // hangs up a command that still runs
  CommandInterpreter(const CommandInterpreter&) = delete;
  CommandInterpreter& operator=(const CommandInterpreter&) = delete;

  // Runs COMSPEC, else Bevel's own interpreter, with "-c" and the line (no argument for an empty
  // line, which gives the interactive prompt) in the current folder, and returns when it has
  // ended. The folder the prompt was in when it ended becomes the current folder.
  CommandError Run(std::string_view command_line);
  // Why the last Run could not start its command.
  const CommandStartFailure& start_failure() const { return start_failure_; }

  bool running() const;
  // The running program shows the terminal's alternate screen.
  bool alternate_screen() const;
  // The running program asked the terminal for mouse reports.
  bool wants_mouse() const;

  // Draws what the running command printed since the screen was last drawn.
  void DrawPending();

  // Input for the running command.
  void SendKey(KeyPress key);
  void SendPointer(int x, int y);
  void SendButton(MouseButton button, bool down);
  // The keyboard will type no more (a script is used up): the terminal sees end of input, once
  // for each command. True when this call gave it.
  bool EndOfInput();
  // Ends the running command and everything it started on its terminal; Run then returns.
  void HangUp();

 private:
  struct Session;
  Machine& machine_;
  std::unique_ptr<Session> session_;
  CommandStartFailure start_failure_;
};

}  // namespace bevel::machine
