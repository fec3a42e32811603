/*
 * Tests the edits made to the text of the icon list: an entry removed, moved, replaced or added
 * while the rest of the text keeps its bytes. An entry is five items (picture, x, y, program,
 * label), with a separator item between entries, and entries are counted from 1. An edit gives
 * back the whole new text, or nullopt when it cannot be made. Results are compared byte for byte;
 * after a move, a replacement or an addition, Read also parses the new text, so that an edit which
 * spoils the grouping of the items is caught as well.
 */
#include "desktop/icon_list_edit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_icons.hpp"

namespace bevel::desktop {
namespace {

// Three icons, one a line each but with a comment-like separator and a quoted label.
constexpr std::string_view kThree =
    "terminal\r\n24\r\n16\r\nterm.bat\r\n\" Terminal\"\r\n\r\n"
    "notes\r\n24\r\n86\r\nnotes.bat\r\nNotes\r\n-- games next --\r\n"
    "games\r\n24\r\n226\r\ngames.bat\r\nGames";

// An entry takes the separator after it along, so the next entry starts where it stood. The last
// entry takes the separator before it instead, and one after it too if there is one, so no
// separator is left dangling behind the new last entry.
TEST(IconListEdit, OneEntryGoesWithItsSeparatorAndEveryOtherByteStays) {
  struct Case {
    const char* what;
    std::string_view text;
    int entry;
    std::optional<std::string> expected;
  };
  const std::string three(kThree);
  const std::size_t notes = three.find("notes\r\n24");
  // The search includes the first coordinate because "games" alone would be found earlier, inside
  // the separator "-- games next --".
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

// What the desktop reads from a list: each entry's five items, an item cut off as an empty one.
std::vector<std::vector<std::string>> Read(std::string_view text) {
  const std::vector<platform::ItemPlace> items = platform::TextItemPlaces(text);
  std::vector<std::vector<std::string>> entries;
  // Group starts are asked for rather than counted off in steps of six items, since a blank line
  // too many would shift every later entry by one.
  for (const std::size_t first : IconGroupStarts(items)) {
    entries.emplace_back();
    // The separator, the sixth item, is left out. The bounds check is for a last entry cut short:
    // "b,3,4" gives b, 3, 4 and two empty strings.
    for (std::size_t k = 0; k < 5; ++k)
      entries.back().push_back(first + k < items.size() ? items[first + k].text : "");
  }
  return entries;
}

TEST(IconListEdit, AValueIsWrittenBareWhereItCanBeAndQuotedWhereItMust) {
  const struct Case {
    // The NUL case passes its length, 4, because a view made from the literal alone would end
    // before the NUL.
    std::string_view value;
    // Blanks at either end or a comma call for quotes, which then rule out a quote in the value.
    // nullopt means that neither form would do; a line end, the end-of-file mark and a NUL are
    // refused as well.
    std::optional<std::string> form;
  } cases[] = {
      {"Files", "Files"},
      {"", ""},
      {"echo a\tb \"quoted\"", "echo a\tb \"quoted\""},  // a quote inside a bare one stays
      {"a\tb\t", "a\tb\t"},                              // only blanks are trimmed at the end
      {"   Notes", "\"   Notes\""},
      {"Notes  ", "\"Notes  \""},
      {"\tNotes", "\"\tNotes\""},
      {"echo one, two", "\"echo one, two\""},
      {"\"quoted\"", std::nullopt},  // it would read as a quoted item
      {"say \"hi\", then", std::nullopt},
      {"two\nlines", std::nullopt},
      {"end\x1aof file", std::nullopt},
      {std::string_view("nul\0", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_EQ(ItemForm(c.value), c.form);
    if (!c.form) continue;
    // A second item follows so that a form which broke into two items, or swallowed the next line,
    // shows as a count other than 2.
    const auto read = platform::TextItemPlaces(*c.form + "\r\nnext");
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].text, c.value) << "reads back as it was meant";
  }
}

TEST(IconListEdit, AMoveRewritesTheTwoPositionsAndNothingElse) {
  struct Case {
    const char* what;
    std::string text;
    int entry;
    std::int16_t x, y;
    std::optional<std::string> expected;
  };
  const std::string three(kThree);
  const Case cases[] = {
      {"CR LF, the first", three, 1, 224, 116,
       "terminal\r\n224\r\n116\r\nterm.bat\r\n\" Terminal\"\r\n\r\n" +
           three.substr(three.find("notes"))},
      {"the last, which has no separator", three, 3, -5, 300,
       three.substr(0, three.find("24\r\n226")) + "-5\r\n300\r\ngames.bat\r\nGames"},
      {"LF, on one line with commas, blanks kept around them",
       "a, 1 ,2,a.exe,A\nsep\nb,3,4,b.exe,B\n", 1, 10, 20,
       "a, 10 ,20,a.exe,A\nsep\nb,3,4,b.exe,B\n"},
      {"a position that reads as its value keeps its bytes", "a\n 10.4 \n\"20\"\nx\nA\n", 1, 10, 21,
       "a\n 10.4 \n21\nx\nA\n"},
      {"behind a blank line too many", "a,1,2,a.exe,A\n\n\nb,3,4,b.exe,B", 2, 7, 8,
       "a,1,2,a.exe,A\n\n\nb,7,8,b.exe,B"},
      {"cut short after its positions", "a,1,2,a.exe,A\n\nb,3,4", 2, 30, 40,
       "a,1,2,a.exe,A\n\nb,30,40"},
      {"no such entry", three, 4, 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the number itself is replaced: " 1 " becomes " 10 " with its blanks kept, while "20" in
    // quotes becomes a bare 21. An item that already reads as the wanted value is not rewritten,
    // so 10.4 stays when x is 10.
    const auto moved = MoveIconEntry(c.text, c.entry, c.x, c.y);
    EXPECT_EQ(moved, c.expected);
    if (!moved) continue;
    // The old text's reading with just the moved entry's items 1 and 2 replaced is what the new
    // text must read as. Entries count from 1 and the vector from 0, hence the - 1.
    auto expected = Read(c.text);
    expected[static_cast<std::size_t>(c.entry - 1)][1] = std::to_string(c.x);
    expected[static_cast<std::size_t>(c.entry - 1)][2] = std::to_string(c.y);
    const auto read = Read(*moved);
    // Stops the test here on a mismatch, as the loop below indexes both vectors with the same e.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t e = 0; e < read.size(); ++e) {
      EXPECT_EQ(read[e][0], expected[e][0]);
      // Compared as coordinates and not as text, because a position left alone may be spelt 10.4
      // where the expected string is 10.
      EXPECT_EQ(FullDesktopCoordinate(read[e][1]), FullDesktopCoordinate(expected[e][1]));
      EXPECT_EQ(FullDesktopCoordinate(read[e][2]), FullDesktopCoordinate(expected[e][2]));
      EXPECT_EQ(read[e][3], expected[e][3]);
      EXPECT_EQ(read[e][4], expected[e][4]);
    }
  }
}

TEST(IconListEdit, AReplacedEntryRewritesOnlyTheItemsThatChange) {
  struct Case {
    const char* what;
    std::string text;
    int entry;
    IconEntry icon;
    std::optional<std::string> expected;
  };
  const std::string three(kThree);
  // Starts at the line end after the first entry's label, so the expected texts below end in the
  // new label and let this supply the line end.
  const std::string after_terminal = three.substr(three.find("\r\n\r\nnotes"));
  const Case cases[] = {
      {"a quoted label renamed, quoted again",
       three,
       1,
       {"terminal", 24, 16, "term.bat", "  Shell"},
       "terminal\r\n24\r\n16\r\nterm.bat\r\n\"  Shell\"" + after_terminal},
      {"a quoted label that needs no quotes now",
       three,
       1,
       {"terminal", 24, 16, "term.bat", "Sh"},
       "terminal\r\n24\r\n16\r\nterm.bat\r\nSh" + after_terminal},
      {"the picture and the program of the middle one",
       three,
       2,
       {"files", 24, 86, "ls, then more", "Notes"},
       three.substr(0, three.find("notes\r\n")) + "files\r\n24\r\n86\r\n\"ls, then more\"" +
           three.substr(three.find("\r\nNotes"))},
      {"nothing changed", three, 3, {"games", 24, 226, "games.bat", "Games"}, three},
      {"stray characters after a quote go with it",
       "a\n1\n2\n\"x\" junk\nA\n",
       1,
       {"a", 1, 2, "y", "A"},
       "a\n1\n2\ny\nA\n"},
      {"the items the list's end cut off are added, LF kept",
       "a\n1\n2\n",
       1,
       {"a", 1, 2, "", "Label"},
       "a\n1\n2\n\nLabel\n"},
      {"cut off with no line end at the end", "a,1,2", 1, {"a", 1, 2, "run", ""}, "a,1,2\nrun"},
      {"cut off after a comma", "a,1,2,", 1, {"a", 1, 2, "run", "R"}, "a,1,2,run\nR"},
      {"a value that cannot be written",
       three,
       1,
       {"terminal", 24, 16, "term.bat", " \"x\""},
       std::nullopt},
      {"no such entry", three, 0, {"a", 1, 2, "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Items missing from an entry cut short are added one to a line. An empty program still gets
    // its blank line when a label follows, or the label would be read as the program; an empty
    // label at the end is not written, so "a,1,2" with program run becomes "a,1,2\nrun".
    const auto replaced = ReplaceIconEntry(c.text, c.entry, c.icon);
    EXPECT_EQ(replaced, c.expected);
    if (!replaced) continue;
    const auto read = Read(*replaced);
    const auto& e = read.at(static_cast<std::size_t>(c.entry - 1));
    // These lists spell their positions as plain whole numbers, so they can be compared as text
    // here.
    EXPECT_EQ(e,
              (std::vector<std::string>{c.icon.picture, std::to_string(c.icon.x),
                                        std::to_string(c.icon.y), c.icon.program, c.icon.label}));
  }
}

TEST(IconListEdit, AnAddedEntryFollowsTheLastInTheFilesOwnForm) {
  // The comma in the program and the blank before the label make both need quotes, so an addition
  // is also checked for quoting.
  const IconEntry mail{"mail", 104, 156, "mutt, -y", " Mail"};
  // Has no line end after the label, so each case spells out what follows the new entry.
  const std::string group_lf = "mail\n104\n156\n\"mutt, -y\"\n\" Mail\"";
  const std::string group_crlf = "mail\r\n104\r\n156\r\n\"mutt, -y\"\r\n\" Mail\"";
  const std::string three(kThree);
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"a new list", "", group_lf + "\n"},
      {"CR LF, the last without a separator", three, three + "\r\n\r\n" + group_crlf},
      {"the last without a separator, its line ended", "a,1,2,a.exe,A\n",
       "a,1,2,a.exe,A\n\n" + group_lf + "\n"},
      {"the last with a separator after it: one after the new one too",
       "a,1,2,a.exe,A\n\nb,3,4,b.exe,B\n\n",
       "a,1,2,a.exe,A\n\nb,3,4,b.exe,B\n\n" + group_lf + "\n\n"},
      {"the separator every entry has", "a,1,2,a.exe,A\n--\nb,3,4,b.exe,B\n--\n",
       "a,1,2,a.exe,A\n--\nb,3,4,b.exe,B\n--\n" + group_lf + "\n--\n"},
      {"separators that differ give a blank line",
       "a,1,2,a.exe,A\n--\nb,3,4,b.exe,B\n==\nc,5,6,c,C",
       "a,1,2,a.exe,A\n--\nb,3,4,b.exe,B\n==\nc,5,6,c,C\n\n" + group_lf},
      {"stray blank lines at the end stay after it", "a,1,2,a.exe,A\n\n\n\n",
       "a,1,2,a.exe,A\n\n" + group_lf + "\n\n\n\n"},
      {"nothing read after the end-of-file mark", "a,1,2,a.exe,A\n\x1ajunk",
       "a,1,2,a.exe,A\n\n" + group_lf + "\n\x1ajunk"},
      {"the last cut short would take the new one's items", "a,1,2,a.exe,A\n\nb,3,4", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new entry goes before an end-of-file mark, as text behind the mark is not read. Its line
    // ends are the file's own, LF for an empty list. The separator is the one the present entries
    // share, such as "--", or a blank line when they differ, and the new entry is followed by one
    // only if the last entry was.
    const auto added = AppendIconEntry(c.text, mail);
    EXPECT_EQ(added, c.expected);
    if (!added) continue;
    auto expected = Read(c.text);
    expected.push_back({"mail", "104", "156", "mutt, -y", " Mail"});
    EXPECT_EQ(Read(*added), expected);
  }
  // The program can be written bare, but the label starts with a quote and has no form, and one
  // such value refuses the whole entry.
  EXPECT_EQ(AppendIconEntry("", {"pic", 1, 2, "echo \"hi\"", "\"Hi\""}), std::nullopt);
}

}  // namespace
}  // namespace bevel::desktop
