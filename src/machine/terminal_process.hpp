// A child process on a pseudo-terminal: started with forkpty, read and written without blocking,
// and hung up (SIGHUP to its process group, then SIGKILL after a short grace) when it is dropped
// while it still runs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::machine {

enum class StartResult { Started, CannotStart, OutOfMemory };

// What the program gets besides the inherited environment.
struct ChildSetup {
  std::vector<std::string> environment;  // "NAME=VALUE", each replacing an inherited NAME
  std::string folder;                    // its working folder; empty: this process's
};
enum class ReadStatus { Data, Empty, Closed };

class TerminalProcess {
 public:
  TerminalProcess() = default;
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // Runs argv[0] (looked up in PATH when it has no slash) on a new terminal of the given size,
  // with TERM, LINES and COLUMNS set to match. Fails when the program cannot be executed.
  StartResult Start(const std::vector<std::string>& argv, int rows, int columns,
                    const ChildSetup& setup = {});

  int fd() const { return master_; }

  // Reads what the terminal holds without waiting. Closed: no process has it open any more.
  ReadStatus Read(std::span<char> buffer, std::size_t& got);

  // Bytes for the program's input. What the terminal cannot take now waits for FlushWrites.
  void Write(std::string_view bytes);
  void FlushWrites();

  void Resize(int rows, int columns);
  // The character that ends input at the program's prompt (normally Ctrl-D).
  char EndOfFileCharacter() const;

  // Reaps the process if it has ended, without waiting.
  bool Exited();
  // Ends the process and everything in its process group, and reaps it.
  void HangUp();

 private:
  void CloseTerminal();

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string unwritten_;
};

}  // namespace bevel::machine
