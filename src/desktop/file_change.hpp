// A file the user changes from the desktop (OS.INI, Desk.ini, the window's settings): the change
// is made on the file as it is when its turn to be written comes (Platform::ChangeWholeFile), and
// when it cannot be, why is said in a message window and the file is left as it was.
#pragma once

#include <string>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

// How a file's message reads: "NAME cannot be read: WHY.", or written, or NAME and the change's
// own refusal. `end` closes the sentence of a reason (a refusal is a whole sentence). With a
// `warned_name`, standard error is told too, by that name and the file it led to.
struct ChangeWords {
  std::string_view cannot_read = " cannot be read: ";
  std::string_view cannot_write = " cannot be written: ";
  std::string_view refused = "";  // before the change's refusal
  std::string_view end = ".";
  std::string_view warned_name = "";
};

// True when `written` says the change was made; else says why, in words as given, and false.
bool WrittenOrSaidWhy(context::Shell& shell, std::string_view title, std::string_view name,
                      const platform::FileChange& written, std::string_view refusal,
                      const ChangeWords& words = {});

}  // namespace bevel::desktop
