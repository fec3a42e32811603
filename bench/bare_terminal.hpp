// The floor of a command's start and run: what a terminal emulator does, and no more. The
// command goes on a new pseudo-terminal of the text screen's size in a session of its own
// (forkpty) and is executed at once; its output is read until the terminal closes, doing nothing
// with it. Runs in the benchmark's own process, so that it forks a process of the same size as
// Bevel's side does.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace bevel::bench {

class BareTerminal {
 public:
  // Starts argv[0] (looked up in PATH) with the arguments after it.
  explicit BareTerminal(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::execvp(pointers[0], pointers.data());
      ::_exit(127);
    }
  }
  // Reads what the command prints until the terminal closes, and reaps it: its exit status, or
  // -1 when it could not be started or did not exit.
  int Finish() {
    if (pid_ <= 0) return -1;
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got > 0 || (got < 0 && errno == EINTR)) continue;
      break;  // EIO once the command and all it started have closed the terminal
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(master_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~BareTerminal() { Finish(); }
  BareTerminal(const BareTerminal&) = delete;
  BareTerminal& operator=(const BareTerminal&) = delete;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

}  // namespace bevel::bench
