// The Programs menu's list on arbitrary bytes: at most thirty entries, each a label and a command
// line that are items of the file, in the file's order, none of them empty or a comment.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/program_list.hpp"
#include "platform/item_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bevel::desktop::ProgramList list = bevel::desktop::ReadProgramList(text);
  if (list.entries.size() > bevel::desktop::kMostPrograms) __builtin_trap();
  const auto items = bevel::platform::TextItemPlaces(text);
  std::size_t at = 0;  // the entries' texts are found among the items one after another
  const auto find = [&](const std::string& wanted) {
    if (wanted.empty() || wanted.front() == ';') __builtin_trap();
    while (at < items.size() && items[at].text != wanted) ++at;
    if (at == items.size()) __builtin_trap();
    ++at;
  };
  for (const auto& entry : list.entries) {
    find(entry.label);
    find(entry.command_line);
  }
  return 0;
}
