/*
 * Checks that an icon in the loaded table is traced back to its entry in the list text, and that
 * the question asked before removal is worded from the label. Each case pairs a list text with a
 * table built by hand and an icon number; ListedEntryOf must find the entry whose items match that
 * icon's, or nothing.
 */
#include "desktop/icon_delete.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bevel::desktop {
namespace {

struct Icon {
  std::string file;
  std::int16_t x, y;
  std::string program, label;
};

context::IconTableColumns Table(const std::vector<Icon>& icons) {
  context::IconTableColumns t;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // The table counts icons from 1, so icons[0] goes to slot 1 and slot 0 is not filled.
    t.IconFile[i + 1] = icons[i].file;
    t.IconX[i + 1] = icons[i].x;
    t.IconY[i + 1] = icons[i].y;
    t.IconProgram[i + 1] = icons[i].program;
    t.IconLabel[i + 1] = icons[i].label;
  }
  return t;
}

// The table's numbers fall behind the list's where an entry makes no icon, so the entry is found
// by what it holds.
TEST(IconDelete, TheListedEntryIsTheGroupThatGaveTheIcon) {
  const std::string a = "a\r\n10\r\n20\r\na.exe\r\nA\r\n\r\n";
  const std::string b = "b\r\n30\r\n40\r\nb.exe\r\nB\r\n\r\n";
  // An entry with an empty picture still counts as an entry but makes no icon: put before a and b,
  // it leaves b as icon 2 but entry 3.
  const std::string no_picture = "\r\n1\r\n1\r\nx.exe\r\nX\r\n\r\n";
  const std::string bad_x = "a\r\nten\r\n20\r\na.exe\r\nA\r\n\r\n";
  const Icon icon_a{"a", 10, 20, "a.exe", "A"}, icon_b{"b", 30, 40, "b.exe", "B"};
  struct Case {
    const char* what;
    std::string list;
    std::vector<Icon> table;
    int icon;
    // Counted from 1 over the whole list. Of two equal entries the one in the icon's turn is
    // meant, so icon 3 of a, b, a gives entry 3 and icon 1 gives entry 1.
    std::optional<int> entry;
  } cases[] = {
      {"the first", a + b, {icon_a, icon_b}, 1, 1},
      {"the second", a + b, {icon_a, icon_b}, 2, 2},
      {"behind an entry with no picture", no_picture + a + b, {icon_a, icon_b}, 2, 3},
      {"behind one whose position is no number", bad_x + a, {icon_a}, 1, 2},
      // A blank line too many is passed over as the desktop passes it over.
      {"behind a blank line too many", a + "\r\n" + b, {icon_a, icon_b}, 2, 2},
      {"the same icon twice: the second", a + b + a, {icon_a, icon_b, icon_a}, 3, 3},
      {"the same icon twice: the first", a + b + a, {icon_a, icon_b, icon_a}, 1, 1},
      {"the position as the desktop reads it", "a\r\n 10.4 \r\n20\r\na.exe\r\nA", {icon_a}, 1, 1},
      {"the last cut short after its position", a + "c,5,6", {icon_a, {"c", 5, 6, "", ""}}, 2, 2},
      {"no longer listed", b, {icon_a}, 1, std::nullopt},
      {"changed since", a + b, {icon_a, {"b", 30, 41, "b.exe", "B"}}, 2, std::nullopt},
      {"no such icon", a, {icon_a}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListedEntryOf(c.list, Table(c.table), c.icon), c.entry);
  }
}

TEST(IconDelete, TheQuestionNamesTheIconAndSaysTheProgramStays) {
  // Blanks round the label are dropped; a label of blanks alone counts as no name, so the question
  // says "this icon".
  EXPECT_EQ(RemoveIconQuestion("   Files  "),
            "Remove the icon 'Files' from the desktop? The program itself stays.");
  EXPECT_EQ(RemoveIconQuestion("  "),
            "Remove this icon from the desktop? The program itself stays.");
}

}  // namespace
}  // namespace bevel::desktop
