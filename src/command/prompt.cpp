#include "prompt.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/program_lookup.hpp"

namespace bevel::command {

std::string BashPromptStartup(const std::filesystem::path& self, int own_fd) {
  const std::string me = dos::ShellQuote(self.string());
  return "exec " + std::to_string(own_fd) +
         "<&-\n"
         "[ -f /etc/bash.bashrc ] && . /etc/bash.bashrc\n"
         "[ -f ~/.bashrc ] && . ~/.bashrc\n"
         "if declare -F command_not_found_handle >/dev/null; then\n"
         "  __bevel_hook=$(declare -f command_not_found_handle)\n"
         "  eval \"__bevel_host_not_found ${__bevel_hook#command_not_found_handle}\"\n"
         "  unset __bevel_hook\n"
         "fi\n"
         "command_not_found_handle() {\n"
         "  local typed\n"
         "  typed=$(HISTTIMEFORMAT= builtin history 1 2>/dev/null)\n"
         "  if " +
         me +
         " --prompt-finds \"$typed\" \"$1\"; then\n"
         "    " +
         me +
         " --prompt-runs \"$typed\" \"$@\"\n"
         "    return\n"
         "  fi\n"
         "  if declare -F __bevel_host_not_found >/dev/null; then\n"
         "    __bevel_host_not_found \"$@\"\n"
         "    return\n"
         "  fi\n"
         "  printf 'bash: %s: command not found\\n' \"$1\" >&2\n"
         "  return 127\n"
         "}\n";
}

void ExecPrompt(const std::string& shell, const std::filesystem::path& self) {
  if (std::filesystem::path(shell).filename() == "bash") {
    // The start-up file comes through a pipe: nothing to write to disk or clean up after.
    int fds[2];
    if (::pipe(fds) == 0) {
      const std::string startup = BashPromptStartup(self, fds[0]);
      // It is far smaller than a pipe holds, so this write does not block.
      const bool written =
          ::write(fds[1], startup.data(), startup.size()) == static_cast<ssize_t>(startup.size());
      ::close(fds[1]);
      if (written) {
        const std::string rcfile = "/dev/fd/" + std::to_string(fds[0]);
        ::execlp(shell.c_str(), shell.c_str(), "--rcfile", rcfile.c_str(), "-i",
                 static_cast<char*>(nullptr));
      }
      ::close(fds[0]);
    }
  }
  ::execlp(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
}

}  // namespace bevel::command
