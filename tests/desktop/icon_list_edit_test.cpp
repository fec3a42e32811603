#include "desktop/icon_list_edit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bevel::desktop {
namespace {

// Three icons, one a line each but with a comment-like separator and a quoted label.
constexpr std::string_view kThree =
    "terminal\r\n24\r\n16\r\nterm.bat\r\n\" Terminal\"\r\n\r\n"
    "notes\r\n24\r\n86\r\nnotes.bat\r\nNotes\r\n-- games next --\r\n"
    "games\r\n24\r\n226\r\ngames.bat\r\nGames";

TEST(IconListEdit, OneEntryGoesWithItsSeparatorAndEveryOtherByteStays) {
  struct Case {
    const char* what;
    std::string_view text;
    int entry;
    std::optional<std::string> expected;
  };
  const std::string three(kThree);
  const std::size_t notes = three.find("notes\r\n24");
  const std::size_t games = three.find("games\r\n24");
  const Case cases[] = {
      {"the first", kThree, 1, three.substr(notes)},
      {"one in the middle", kThree, 2, three.substr(0, notes) + three.substr(games)},
      {"the last, with the separator before it", kThree, 3,
       three.substr(0, three.find("-- games"))},
      {"the only one", "run\r\n1\r\n2\r\nx.exe\r\nRun\r\n", 1, ""},
      // Two items on a line, and a trailing separator after the last entry.
      {"items split by commas", "a,1,2,a.exe,A\nsep\nb,3,4,b.exe,B\n\n", 1, "b,3,4,b.exe,B\n\n"},
      {"the last with a separator after it too", "a,1,2,a.exe,A\nsep\nb,3,4,b.exe,B\n\n", 2,
       "a,1,2,a.exe,A\n"},
      // A blank line too many before an entry is taken out with the separator before it.
      {"behind a blank line too many", "a,1,2,a.exe,A\n\n\nb,3,4,b.exe,B\n\nc,5,6,c.exe,C", 2,
       "a,1,2,a.exe,A\n\n\nc,5,6,c.exe,C"},
      {"before a blank line too many", "a,1,2,a.exe,A\n\n\nb,3,4,b.exe,B", 1, "b,3,4,b.exe,B"},
      {"no such entry", kThree, 4, std::nullopt},
      {"entry 0", kThree, 0, std::nullopt},
      {"an empty list", "", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RemoveIconEntry(c.text, c.entry), c.expected);
  }
}

}  // namespace
}  // namespace bevel::desktop
