// The interactive prompt: the user's own shell, and in bash a command-not-found hook through which
// a DOS program typed by its DOS name runs as it does from the Run dialog.
#pragma once

#include <filesystem>
#include <string>

#include "dos/program_lookup.hpp"

namespace bevel::command {

// Bash's start-up file for the prompt: the user's own (/etc/bash.bashrc, ~/.bashrc), then the
// hook, which asks `self` (this program) about names bash does not know and falls back to a hook
// the user had, or to bash's own message. `own_fd` is the descriptor the file is read from; it is
// closed first, so nothing typed at the prompt inherits it.
std::string BashPromptStartup(const std::filesystem::path& self, int own_fd);

// What bash's DEBUG trap is handed for a command whose first word is a DOS path that bash would
// not run as meant: the name bash looks the command up by, on a line of its own, then a function
// of that name, to be defined just before the command runs. It goes again as it starts, and runs
// the DOS path as the command-not-found hook does, with bash's arguments.
std::string BashTakeOverFunction(const std::filesystem::path& self, const dos::BashTakeOver& take);

// Replaces this process with `shell` as an interactive prompt; returns only when it cannot start.
void ExecPrompt(const std::string& shell, const std::filesystem::path& self);

}  // namespace bevel::command
