/*
 * Checks how the text of a program list becomes label and command line pairs, with warnings for
 * what is left out. Each case compares both results, so a text that should read without complaint
 * must also give an empty warning list. Blanks around an item are dropped, while quotes keep a
 * comma inside it.
 */
#include "desktop/program_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bevel::desktop {
namespace {

TEST(ProgramList, PairsOfItemsWithBlankLinesAndCommentsBetween) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<ProgramEntry> entries;
    std::vector<std::string> warnings;
  };
  std::string many;
  // One pair more than the menu takes: P31 must be missing from the entries, yet the warning still
  // counts it among the 31.
  for (int i = 1; i <= 31; ++i)
    many += "P" + std::to_string(i) + "\r\np" + std::to_string(i) + "\r\n";
  std::vector<ProgramEntry> thirty;
  for (int i = 1; i <= 30; ++i)
    thirty.push_back({"P" + std::to_string(i), "p" + std::to_string(i)});
  const Case cases[] = {
      {"entries apart, a comment, CR LF and LF",
       "; my programs\r\nTerminal\r\nbevel-command\r\n\r\n  Notes  \nnano.exe notes.txt\n",
       {{"Terminal", "bevel-command"}, {"Notes", "nano.exe notes.txt"}},
       {}},
      {"a command line with a comma is quoted",
       "Both\r\n\"a.exe, b.exe\"\r\n",
       {{"Both", "a.exe, b.exe"}},
       {}},
      {"a label with no command line",
       "Saver\r\nbevel-saver\r\nLost\r\n",
       {{"Saver", "bevel-saver"}},
       {"Programs.ini: the label 'Lost' at its end has no command line after it, so it is left "
        "out"}},
      {"more than thirty",
       many,
       thirty,
       {"Programs.ini lists 31 programs; the menu shows the first 30"}},
      {"nothing but blanks", "\r\n  \r\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramList list = ReadProgramList(c.text);
    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(list.warnings, c.warnings);
  }
}

}  // namespace
}  // namespace bevel::desktop
