// The interactive prompt: the user's own shell, and in bash a command-not-found hook through which
// a DOS program typed by its DOS name runs as it does from the Run dialog.
#pragma once

#include <filesystem>
#include <string>

namespace bevel::command {

// Bash's start-up file for the prompt: the user's own (/etc/bash.bashrc, ~/.bashrc), then the
// hook, which asks `self` (this program) about names bash does not know and falls back to a hook
// the user had, or to bash's own message. `own_fd` is the descriptor the file is read from; it is
// closed first, so nothing typed at the prompt inherits it.
std::string BashPromptStartup(const std::filesystem::path& self, int own_fd);

// Replaces this process with `shell` as an interactive prompt; returns only when it cannot start.
void ExecPrompt(const std::string& shell, const std::filesystem::path& self);

}  // namespace bevel::command
