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
         "}\n" +
         // Bash takes the backslashes out of a command's name before it looks it up, and runs a
         // name with "/" as a file of its own, never asking the hook. Just before a command whose
         // first word is such a DOS path runs, a function of the name bash will look up is made
         // to run it (the trap's last word keeps $_; bash keeps $? and PIPESTATUS itself). It
         // goes as it runs, and at the next command in case it ran in a pipeline's subshell. A
         // command with no backslash or slash costs the trap one test and no call; only such
         // first words ask this program, and a host path that is there is bash's alone. A DEBUG
         // trap of the user's own stays, without this.
         R"bash(__bevel_dos_path() {
  if [ -n "${__bevel_taken-}" ]; then
    unset -f -- "$__bevel_taken"
    __bevel_taken=
  fi
  local rest=$BASH_COMMAND first take
  while :; do
    first=${rest%%[[:blank:]]*}
    case $first in
      [A-Za-z_]*=*) [[ $rest == *[[:blank:]]* ]] || return 0
                    rest=${rest#*[[:blank:]]} ;;
      *) break ;;
    esac
  done
  case $first in
    *\\*) ;;
    */*) case ${first,,} in
           *.com|*.exe|*.bat) ;;
           *) [[ -e $first ]] && return 0 ;;
         esac ;;
    *) return 0 ;;
  esac
  take=$()bash" +
         me + R"bash( --prompt-takes "$BASH_COMMAND" 2>/dev/null) || return 0
  declare -F -- "${take%%$'\n'*}" >/dev/null && return 0
  eval "${take#*$'\n'}" 2>/dev/null && __bevel_taken=${take%%$'\n'*}
  return 0
}
if [ -z "$(trap -p DEBUG)" ]; then
  trap '[[ $BASH_COMMAND != *[/\\]* && -z ${__bevel_taken-} ]] || __bevel_dos_path "$_"' DEBUG
fi
)bash";
}

std::string BashTakeOverFunction(const std::filesystem::path& self, const dos::BashTakeOver& take) {
  const std::string name = dos::ShellQuote(take.bash_name);
  return take.bash_name + "\n" + take.bash_name + "() { unset -f -- " + name + "; " +
         dos::ShellQuote(self.string()) + " --prompt-runs " + dos::ShellQuote(take.typed) + " " +
         name + " \"$@\"; }\n";
}

void ExecPrompt(const std::string& shell, const std::filesystem::path& self) {
  if (std::filesystem::path(shell).filename() == "bash") {
    // The start-up file comes through a pipe: nothing to write to disk or clean up after.
    int fds[2];
    // The read end must stay open across the exec, as bash opens it by number; the write end is
    // closed first, or bash would never see the end of the script.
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
