// A child process on a pseudo-terminal: spawned on a new one, read and written without blocking.
// The child leads a terminal session of its own; when the process is dropped, everything still
// in that session is hung up (SIGHUP, then SIGKILL after a short grace), so nothing a command
// started outlives it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::terminal {

// NoTerminal: no pseudo-terminal could be opened (none left, /dev/ptmx unusable, no descriptor).
enum class StartResult { Started, CannotStart, OutOfMemory, NoTerminal };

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
  // with TERM set to match (the size is the terminal's own: LINES and COLUMNS are not passed
  // on), in `setup.folder` (where it can go there; else where Bevel itself is). Fails when the
  // program cannot be executed; start_error() then holds the system's error number.
  StartResult Start(const std::vector<std::string>& argv, int rows, int columns,
                    const ChildSetup& setup = {});
  int start_error() const { return start_error_; }

  int fd() const { return master_; }
  pid_t pid() const { return pid_; }
  // The terminal session the process leads, whose id is its number: -1 once it is reaped (or
  // before it started), when that number may pass to another process.
  pid_t session() const { return pid_ > 0 && !reaped_ ? pid_ : -1; }

  // Reads what the terminal holds without waiting. Closed: no process has it open any more.
  ReadStatus Read(std::span<char> buffer, std::size_t& got);
  // Whether the terminal has output to read (or is closed) within `millis`.
  bool WaitReadable(int millis) const;

  // Bytes for the program's input. What the terminal cannot take now waits for FlushWrites.
  void Write(std::string_view bytes);
  void FlushWrites();

  void Resize(int rows, int columns);
  // The character that ends input at the program's prompt (normally Ctrl-D).
  char EndOfFileCharacter() const;

  // The working folder of the terminal's foreground job (the shell itself while it shows its
  // prompt), else of the process, read from the system while the process runs.
  std::optional<std::filesystem::path> WorkingFolder() const;

  // True once the process has ended. It is left unreaped until the session ends: its number is
  // also the session's id, and must not go to another process meanwhile.
  bool Exited();
  // Ends every process of the terminal session, the child included, and reaps the child.
  void HangUp();

 private:
  void CloseTerminal();
  // Keeps errno as start_error().
  StartResult Failed(StartResult result);
  // Waits up to `wait` for the ended child to be reaped; false if it has not ended by then.
  bool Reap(std::chrono::milliseconds wait);

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool reaped_ = false;
  int start_error_ = 0;
  std::string unwritten_;
};

}  // namespace bevel::terminal
