// The floor for a command's output: runs the command on a pseudo-terminal of Bevel's size and
// reads everything it prints, as fast as it comes, doing nothing with it.
// Usage: bare_pty COMMAND [ARGS...]   Exits with the command's status.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_pty COMMAND [ARGS...]\n");
    return 2;
  }
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 80;
  int fd = -1;
  const pid_t child = forkpty(&fd, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("bare_pty: forkpty");
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("bare_pty: exec");
    _exit(127);
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;  // EIO once the command and everything it started have closed the terminal
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
