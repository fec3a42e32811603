// The terminal a command runs on: a pseudo-terminal for the program, and a terminal emulator that
// draws what it prints on the target's screens: at the text cursor of the graphics screen as a
// DOS program's output would appear, or, for a program that takes the terminal's alternate
// screen, on the text screen while it runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard_buffer.hpp"
#include "console/mouse_driver.hpp"
#include "terminal/target.hpp"
#include "terminal/terminal_process.hpp"

namespace bevel::terminal {

// A line runs in a folder of its own; a prompt's working folder is followed as it moves.
enum class CommandKind { Line, Prompt };

struct Command {
  std::vector<std::string> argv;  // the program (looked up in PATH without a slash) and arguments
  ChildSetup setup;
  CommandKind kind = CommandKind::Line;
};

struct CommandEnd {
  StartResult start = StartResult::Started;
  int start_error = 0;  // the system's error number when it could not start
  // A prompt's: the folder it was in when it ended, when one could be told.
  std::optional<std::filesystem::path> folder;
};

class CommandTerminal {
 public:
  // While a command runs, its machine's host gets a turn after each pass over its output: until
  // `poll_fd` (the terminal) is readable, input for the command has arrived, or at most
  // `longest_us` have passed. It may throw; the command is then hung up.
  using Wait = std::function<void(int poll_fd, std::uint64_t longest_us)>;

  CommandTerminal(Target& target, Wait wait);
  ~CommandTerminal();  // hangs up a command that still runs
  CommandTerminal(const CommandTerminal&) = delete;
  CommandTerminal& operator=(const CommandTerminal&) = delete;

  // Runs the command, one at a time (CannotStart while another runs), and returns when it has
  // ended.
  CommandEnd Run(const Command& command);

  bool running() const;
  // The running command's terminal session (its id, the command's own process number): every
  // process the command starts is in it, until one leaves on purpose. -1 when none runs.
  pid_t session() const;
  // The running program shows the terminal's alternate screen.
  bool alternate_screen() const;
  // The running program asked the terminal for mouse reports.
  bool wants_mouse() const;

  // Draws what the running command printed since the screen was last drawn. Output is taken in
  // passes and drawn only here, so what scrolls past within one pass costs no drawing.
  void DrawPending();

  // Input for the running command.
  void SendKey(console::KeyPress key);
  void SendPointer(int x, int y);
  void SendButton(console::MouseButton button, bool down);
  void SendWheel(int notches);
  // Pasted text, as the program takes a paste (see TerminalScreen::Paste).
  void Paste(std::string_view text);

  // The view of the main screen's scrollback moves back `lines` (negative: forward), or `pages`
  // of the screen's rows (see TerminalScreen::ScrollBack).
  void ScrollBack(int lines);
  void ScrollBackPages(int pages);
  // Selecting text on the text screen with the pointer, at x, y of the 640 x 480 screen (see
  // TerminalScreen::SelectPress); a second press soon after on the same cell selects a word.
  void SelectPress(int x, int y);
  void SelectDrag(int x, int y);
  void SelectRelease();
  bool selecting() const;
  // The keyboard will type no more (a script is used up): the terminal sees end of input, once
  // for each command. True when this call gave it.
  bool EndOfInput();
  // Ends the running command and everything it started on its terminal; Run then returns.
  void HangUp();

 private:
  struct Session;
  Target& target_;
  Wait wait_;
  std::unique_ptr<Session> session_;
};

}  // namespace bevel::terminal
