/*
 * Turns the outcome of a file change into a yes or no for the caller, and on a no shows the reason
 * in a message window, with a warning as well if the words name the file for it.
 */
#include "desktop/file_change.hpp"

#include "desktop/message_window.hpp"

namespace bevel::desktop {

bool WrittenOrSaidWhy(context::Shell& shell, std::string_view title, std::string_view name,
                      const platform::FileChange& written, std::string_view refusal,
                      const ChangeWords& words) {
  std::string why;
  switch (written.error) {
    case machine::HostWriteError::None:
      return true;
    case machine::HostWriteError::Unchanged:
      // A refusal uses the caller's text and not written.problem. Nothing is put between name and
      // refusal, so any space must come from the words or the refusal.
      why = std::string(words.refused) + std::string(refusal);
      break;
    case machine::HostWriteError::CannotRead:
      why = std::string(words.cannot_read) + written.problem;
      break;
    case machine::HostWriteError::ReadOnly:
    case machine::HostWriteError::CannotWrite:
      why = std::string(words.cannot_write) + written.problem;
      break;
  }
  if (!words.warned_name.empty())
    shell.platform.Warn(std::string(words.warned_name) + " (" + written.host_path.string() + ")" +
                        why);
  // The system's reason ends the sentence; a refusal is a sentence of its own.
  const bool refused = written.error == machine::HostWriteError::Unchanged;
  // With the default words, "OS.INI" and the problem "disk full" read "OS.INI cannot be written:
  // disk full."
  ShowMessage(shell, title, std::string(name) + why + std::string(refused ? "" : words.end));
  return false;
}

}  // namespace bevel::desktop
