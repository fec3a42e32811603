// The full desktop's small modal windows: a message with OK, or a question with OK and Cancel,
// centred on the screen over whatever is there, which they put back exactly when they close.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// The message cut into lines of at most `line_length` characters at blanks (a longer word is
// cut where it must be); at most `most_lines`, the last one ending in "..." when more was left.
std::vector<std::string> WrapMessage(std::string_view message, std::size_t line_length,
                                     std::size_t most_lines);

// Until OK is clicked or Enter or Escape typed.
void ShowMessage(context::Shell& shell, std::string_view title, std::string_view message);

// True for OK (or Enter), false for Cancel (or Escape).
bool AskOkCancel(context::Shell& shell, std::string_view title, std::string_view question);

}  // namespace bevel::desktop
