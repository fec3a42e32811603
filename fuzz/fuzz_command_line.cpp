// The command interpreter's reading of a typed line: the program word (double quotes joining
// blanks into it), DOS names, bash's words and the name taken back from bash's history, on
// arbitrary text. The input is split at its first line end: a command line, then a history entry
// (also read as the command bash's DEBUG trap sees). Checks what must hold whatever was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/dosbox_launch.hpp"
#include "dos/program_lookup.hpp"

namespace {

constexpr std::string_view kEndsWord = " \t|<>;&";

std::string WithoutBackslashes(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != '\\') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view line = input.substr(0, line_end);
  const std::string_view history =
      line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  const bevel::dos::CommandWords words = bevel::dos::SplitProgram(line);
  // The word and the rest are the line from its first non-blank, in order, and nothing else.
  if (words.program.data() + words.program.size() != words.rest.data()) std::abort();
  if (words.rest.data() + words.rest.size() != line.data() + line.size()) std::abort();
  // Outside double quotes no blank or sign is in the word, and one ends it; the name is the word
  // without its quotes.
  std::string name;
  bool quoted = false;
  for (const char c : words.program) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && kEndsWord.find(c) != std::string_view::npos) std::abort();
    name += c;
  }
  if (name != words.name) std::abort();
  if (!words.rest.empty() && (quoted || kEndsWord.find(words.rest[0]) == std::string_view::npos))
    std::abort();

  // Bash's words lie in order in the line, and the DOS reading of one differs from bash's only
  // in the backslashes bash takes out; a word with no quote or backslash reads as typed.
  const char* after_last = history.data();
  for (const bevel::dos::BashWord& word : bevel::dos::BashWords(history)) {
    if (word.typed.empty() || word.typed.data() < after_last ||
        word.typed.data() + word.typed.size() > history.data() + history.size())
      std::abort();
    after_last = word.typed.data() + word.typed.size();
    if (WithoutBackslashes(word.dos) != WithoutBackslashes(word.bash)) std::abort();
    if (word.typed.find_first_of("\\'\"") == std::string_view::npos &&
        (word.bash != word.typed || word.dos != word.typed))
      std::abort();
  }

  // The name taken back is bash's own or the DOS reading of a history word bash reads as it.
  const std::string typed = bevel::dos::TypedProgramName(history, words.name);
  if (typed != words.name) {
    bool found = false;
    for (const bevel::dos::BashWord& word : bevel::dos::BashWords(history))
      found = found || (word.bash == words.name && word.dos == typed && !word.expands);
    if (!found) std::abort();
  }

  // What bash's trap would take over is a word of the command, by a name bash can define a
  // function by. Nothing is on these drives, so a DOS path names nothing.
  static const bevel::dos::DosDrives nowhere("/nonexistent/bevel-c", "/nonexistent/bevel-c");
  if (const auto taken = bevel::dos::BashCommandToTakeOver(nowhere, history, "")) {
    if (taken->bash_name.empty() ||
        taken->bash_name.find_first_of(" \t\n'\"$`;|&()<>=*?[{}!#\\") != std::string::npos)
      std::abort();
    bool found = false;
    for (const bevel::dos::BashWord& word : bevel::dos::BashWords(history))
      found = found || (word.typed == taken->typed && word.bash == taken->bash_name);
    if (!found) std::abort();
  }

  bevel::dos::IsDosName(words.program);
  const std::string quoted_line = bevel::dos::ShellQuote(line);
  if (quoted_line.size() < line.size() + 2 || quoted_line.front() != '\'' ||
      quoted_line.back() != '\'')
    std::abort();
  return 0;
}
