/*
 * Turns the list's text into label and command pairs by filtering the items first and pairing what
 * remains, so a comment or blank line between a label and its command does not shift the pairs.
 */
#include "desktop/program_list.hpp"

#include "platform/failure.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

ProgramList ReadProgramList(std::string_view text) {
  ProgramList list;
  std::vector<std::string> items;
  for (platform::ItemPlace& item : platform::TextItemPlaces(text))
    if (!item.text.empty() && item.text.front() != ';') items.push_back(std::move(item.text));
  std::size_t programs = items.size() / 2;
  if (programs > kMostPrograms) {
    list.warnings.push_back("Programs.ini lists " + std::to_string(programs) +
                            " programs; the menu shows the first " + std::to_string(kMostPrograms));
    programs = kMostPrograms;
  }
  for (std::size_t p = 0; p < programs; ++p)
    list.entries.push_back({std::move(items[2 * p]), std::move(items[2 * p + 1])});
  // Seven items make three programs and leave the seventh over. It is still intact here, as the
  // loop above moved out only paired items.
  if (items.size() % 2 == 1 && items.size() / 2 < kMostPrograms)
    list.warnings.push_back("Programs.ini: the label " + platform::Quoted(items.back()) +
                            " at its end has no command line after it, so it is left out");
  return list;
}

}  // namespace bevel::desktop
