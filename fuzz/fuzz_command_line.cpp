// The command interpreter's reading of a typed line: the program word, DOS names and the name
// taken back from bash's history, on arbitrary text. The input is split at its first line end:
// a command line, then a history entry. Checks what must hold whatever was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/dosbox_launch.hpp"
#include "dos/program_lookup.hpp"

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
  if (words.program.find_first_of(" \t|<>;&") != std::string_view::npos) std::abort();

  // The name taken back is bash's own name or a word of the history that bash reads as it.
  const std::string typed = bevel::dos::TypedProgramName(history, words.program);
  if (typed != words.program && typed.find('\\') == std::string::npos) std::abort();

  bevel::dos::IsDosName(words.program);
  const std::string quoted = bevel::dos::ShellQuote(line);
  if (quoted.size() < line.size() + 2 || quoted.front() != '\'' || quoted.back() != '\'')
    std::abort();
  return 0;
}
