/*
 * Covers two ways of loading the desktop's icon list, C:\Desk.ini. LoadDesktopIcons throws a
 * failure when it cannot go on, while LoadFullDesktopIcons leaves out what it cannot use and
 * writes warnings. A test writes the list and its pictures into the rig's folder, selects the
 * graphics screen, calls a loader, and then checks the icon table, the pixels or the warnings. The
 * table counts from 1 and outlives a load, so what an earlier load left there matters to some
 * tests. The last test runs the list kept in assets.
 */
#include "desktop/desktop_icons.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "draw/pixel_font.hpp"
#include "machine/host_file.hpp"
#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

// Three different colours, so that a pixel's value tells whether background, label or icon was
// drawn there last.
constexpr int kPaper = 9, kText = 14, kIconColour = 5;

// A w x h picture in one colour (the header holds the highest column and row).
std::string SolidPicture(int w, int h, int colour) {
  std::string text = std::to_string(w - 1) + "," + std::to_string(h - 1) + "\n";
  for (int i = 0; i < w * h; ++i) text += std::to_string(colour) + "\n";
  return text;
}

// One icon as its six lines; the separator is left off with `last`.
std::string Group(const std::string& picture, int x, int y, const std::string& label,
                  bool last = false) {
  return picture + "\n" + std::to_string(x) + "\n" + std::to_string(y) + "\nprog.exe\n" + label +
         "\n" + (last ? "" : "-\n");
}

// Runs LoadDesktopIcons on a painted screen. The constructor selects and paints the screen and
// writes the pictures first, because loading also draws.
class IconList : public ::testing::Test {
 protected:
  IconList() {
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
    shell.state.ShellSettings.TextColour = kText;
    rig.WriteFile("dot.ico", SolidPicture(3, 3, kIconColour));
    rig.WriteFile("big.ico", SolidPicture(33, 33, kIconColour));
  }

  // Loads `list` as C:\Desk.ini; the failure's words, or "" when it loaded.
  std::string Load(const std::string& list) {
    // A second call replaces the list on disk but keeps the shell, so the icon table carries over
    // from one load to the next. Only platform::Failure is turned into words; another exception
    // leaves the function and fails the test.
    rig.WriteFile("Desk.ini", list);
    try {
      LoadDesktopIcons(shell);
    } catch (const platform::Failure& failure) {
      return failure.words();
    }
    return "";
  }

  const context::IconTableColumns& table() const { return shell.state.IconTable; }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

struct Entry {
  std::string file;
  int x, y;
  std::string program, label;
};

// The separator is a sixth item of any text, and reading it is what opens the next entry. A list
// that ends in a separator therefore counts one entry more than it describes: an empty line after
// the last label gives count 2, and the nameless second entry fails with "File not found" when its
// picture is looked for.
TEST_F(IconList, ReadsGroupsOfSixItems) {
  struct Case {
    const char* name;
    std::string list;
    std::string failure;
    float count;
    std::vector<Entry> entries;
  } cases[] = {
      {"five lines",
       "dot\n10\n20\nprog.exe\nFirst\n",
       "",
       1,
       {{"dot", 10, 20, "prog.exe", "First"}}},
      {"eleven lines, any separator text",
       "dot\n10\n20\np1\nOne\nwhatever it says\ndot\n200\n30\np2\nTwo",
       "",
       2,
       {{"dot", 10, 20, "p1", "One"}, {"dot", 200, 30, "p2", "Two"}}},
      {"carriage returns and blanks around items",
       "  dot \r\n 10\r\n20  \r\nprog.exe\r\nA B\r\n",
       "",
       1,
       {{"dot", 10, 20, "prog.exe", "A B"}}},
      {"halves go to the even neighbour",
       "dot\n100.5\n101.5\np\nL\n",
       "",
       1,
       {{"dot", 100, 102, "p", "L"}}},
      {"letters and signs", "dot\nabc\n-3.7\np\nL\n", "", 1, {{"dot", 0, -4, "p", "L"}}},
      {"a quoted label keeps its comma",
       "dot\n10\n20\np\n\"Hi, there\"\n",
       "",
       1,
       {{"dot", 10, 20, "p", "Hi, there"}}},
      // The part after the comma is the separator; "-" then names the next picture, "dot" is its
      // x, so every later item moves one place along.
      {"a comma in a label shifts what follows",
       "dot\n10\n20\np\nMy,Label\n-\ndot\n30\n40\nq\n",
       "File not found",
       2,
       {{"dot", 10, 20, "p", "My"}, {"-", 0, 30, "40", "q"}}},
      {"an empty line after the last label",
       Group("dot", 10, 20, "One", true) + "\n",
       "File not found",
       2,
       {{"dot", 10, 20, "prog.exe", "One"}, {"", 0, 0, "", ""}}},
      {"a list that ends inside a group",
       Group("dot", 10, 20, "One") + "dot\n50\n",
       "",
       2,
       {{"dot", 10, 20, "prog.exe", "One"}, {"dot", 50, 0, "", ""}}},
  };
  for (const Case& c : cases) {
    // A new rig and shell for each case, since the table keeps entries from earlier loads and
    // could pass off an old value as one just read.
    testing::TestRig fresh_rig;
    context::Shell fresh{fresh_rig.platform};
    fresh_rig.platform.SelectGraphicsScreen();
    fresh_rig.WriteFile("dot.ico", SolidPicture(3, 3, kIconColour));
    fresh_rig.WriteFile("Desk.ini", c.list);
    std::string failure;
    try {
      LoadDesktopIcons(fresh);
    } catch (const platform::Failure& f) {
      failure = f.words();
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure, c.failure);
    // Checked after a failure too, because the list is read before the pictures are drawn. In the
    // comma case entry 2 has picture "-", x 0 from the text "dot", y 30, program "40" and label
    // "q", although the load failed.
    EXPECT_EQ(fresh.state.IconCount, c.count);
    const context::IconTableColumns& t = fresh.state.IconTable;
    for (std::size_t i = 1; i <= c.entries.size(); ++i) {
      const Entry& e = c.entries[i - 1];
      EXPECT_EQ(t.IconFile[i], e.file) << "entry " << i;
      EXPECT_EQ(t.IconX[i], e.x) << "entry " << i;
      EXPECT_EQ(t.IconY[i], e.y) << "entry " << i;
      EXPECT_EQ(t.IconProgram[i], e.program) << "entry " << i;
      EXPECT_EQ(t.IconLabel[i], e.label) << "entry " << i;
    }
  }
}

TEST_F(IconList, DrawsEachIconThenItsLabelBelowAndLeft) {
  ASSERT_EQ(Load(Group("big", 100, 50, "Files") + Group("dot", 10, 300, "ok", true)), "");
  // The reference: the labels as DrawText draws them, upper case, at x - 20 and y + 44.
  testing::TestRig ref_rig;
  context::Shell ref{ref_rig.platform};
  ref_rig.platform.SelectGraphicsScreen();
  ref_rig.platform.FilledBox(0, 0, 639, 479, kPaper);
  // 100 - 20 = 80 and 50 + 44 = 94. For the second icon 10 - 20 = -10, so the first part of its
  // label lies off the screen.
  draw::DrawText(ref.platform, "FILES", 80, 94, kText, draw::kNoShadow);
  draw::DrawText(ref.platform, "OK", -10, 344, kText, draw::kNoShadow);
  int label_ink = 0;
  // These rows and columns take in both labels, from y 94 and y 344. Pixels outside the icons have
  // to equal the reference exactly, so stray ink fails as well as missing ink.
  for (int y = 90; y < 360; ++y) {
    for (int x = 0; x < 140; ++x) {
      const bool in_icon = (x >= 100 && x <= 132 && y >= 50 && y <= 82) ||
                           (x >= 10 && x <= 12 && y >= 300 && y <= 302);
      if (in_icon) continue;
      ASSERT_EQ(rig.Pixel(x, y), ref_rig.Pixel(x, y)) << x << "," << y;
      label_ink += rig.Pixel(x, y) == kText;
    }
  }
  EXPECT_GT(label_ink, 20);  // both labels left ink, the second one cut at the left edge
  // The 33 x 33 picture fills exactly its icon box.
  EXPECT_EQ(rig.Pixel(100, 50), kIconColour);
  EXPECT_EQ(rig.Pixel(132, 82), kIconColour);
  EXPECT_EQ(rig.Pixel(133, 82), kPaper);
  EXPECT_EQ(rig.Pixel(99, 50), kPaper);
  EXPECT_EQ(rig.Pixel(100, 83), kPaper);
}

TEST_F(IconList, LaterIconsAndLabelsCoverEarlierOnes) {
  // The second icon lands on the first label; the third label then lands on the second icon.
  ASSERT_EQ(Load(Group("dot", 100, 100, "WWWW") + Group("big", 80, 142, "") +
                 Group("dot", 120, 100, "MMMM", true)),
            "");
  // The first label spans x 80 to 107 from y 144, four characters of 7 pixels, and the big icon
  // covers 80 to 112 and 142 to 174. The third label starts at 120 - 20 = 100, so columns 80 to 99
  // show only icon, and text from 100 to 112 can only be the third label's. Drawing all icons
  // before all labels would leave the first label visible here.
  int first_label = 0, third_label = 0;
  for (int y = 144; y <= 150; ++y) {
    for (int x = 80; x < 100; ++x) first_label += rig.Pixel(x, y) != kIconColour;
    for (int x = 100; x <= 112; ++x) third_label += rig.Pixel(x, y) == kText;
  }
  EXPECT_EQ(first_label, 0);
  EXPECT_GT(third_label, 0);
}

TEST_F(IconList, Failures) {
  std::string groups_100, groups_101;
  for (int i = 0; i < 100; ++i) groups_100 += Group("dot", i, 10, "L", i == 99);
  // The empty line stands in as the 100th separator, which is enough on its own to open a 101st
  // entry, as a later case shows.
  groups_101 = groups_100 + "\n" + Group("dot", 5, 5, "L", true);
  struct Case {
    const char* name;
    bool write;
    std::string list;
    std::string failure;
  } cases[] = {
      {"no list", false, "", "File not found"},
      {"an empty list", true, "", "Input past end of file"},
      {"100 groups fit", true, groups_100, ""},
      {"a 101st group", true, groups_101, "Subscript out of range"},
      {"a separator after the 100th group", true, groups_100 + "\n", "Subscript out of range"},
      {"a coordinate beyond 16 bits", true, "dot\n40000\n1\np\nL\n", "Overflow"},
  };
  for (const Case& c : cases) {
    testing::TestRig fresh_rig;
    context::Shell fresh{fresh_rig.platform};
    fresh_rig.platform.SelectGraphicsScreen();
    fresh_rig.WriteFile("dot.ico", SolidPicture(3, 3, kIconColour));
    if (c.write) fresh_rig.WriteFile("Desk.ini", c.list);
    std::string failure;
    try {
      LoadDesktopIcons(fresh);
    } catch (const platform::Failure& f) {
      failure = f.words();
    }
    EXPECT_EQ(failure, c.failure) << c.name;
  }
}

TEST_F(IconList, AMissingPictureFailsAfterTheEntriesBeforeIt) {
  EXPECT_EQ(Load(Group("dot", 10, 10, "One") + Group("nothere", 100, 10, "Two") +
                 Group("dot", 200, 10, "Three", true)),
            "File not found");
  // Entries are drawn one at a time, picture then label. The first is complete, the second fails
  // before its label at 80, 54, and the third is not reached, so 200, 10 is still paper.
  EXPECT_EQ(rig.Pixel(10, 10), kIconColour);
  int first_label = 0, second_label = 0;
  for (int y = 54; y < 62; ++y) {
    for (int x = 0; x < 60; ++x) first_label += rig.Pixel(x, y) == kText;
    for (int x = 80; x < 140; ++x) second_label += rig.Pixel(x, y) == kText;
  }
  EXPECT_GT(first_label, 0);
  EXPECT_EQ(second_label, 0);
  EXPECT_EQ(rig.Pixel(200, 10), kPaper);
  // The list's channel was closed before drawing, so a new load can open it again.
  EXPECT_EQ(Load(Group("dot", 10, 10, "One", true)), "");
}

TEST_F(IconList, AShorterListKeepsTheEntriesAboveIt) {
  ASSERT_EQ(Load(Group("dot", 10, 10, "One") + Group("dot", 60, 10, "Two") +
                 Group("dot", 110, 10, "Three", true)),
            "");
  EXPECT_EQ(shell.state.IconCount, 3);
  // One group with its separator: the count reaches the old second entry, which is drawn again.
  rig.platform.FilledBox(0, 0, 639, 479, kPaper);
  // The separator after "New" opens entry 2, and the list ends before anything is read into it, so
  // "Two" stays there and is drawn at 60, 10. Entry 3 also stays in the table, but it lies beyond
  // the count and is not drawn.
  ASSERT_EQ(Load(Group("dot", 300, 300, "New")), "");
  EXPECT_EQ(shell.state.IconCount, 2);
  EXPECT_EQ(table().IconLabel[1], "New");
  EXPECT_EQ(table().IconLabel[2], "Two");
  EXPECT_EQ(table().IconLabel[3], "Three");
  EXPECT_EQ(rig.Pixel(300, 300), kIconColour);
  EXPECT_EQ(rig.Pixel(60, 10), kIconColour);
  EXPECT_EQ(rig.Pixel(110, 10), kPaper);
}

// The full desktop reads a position strictly: blanks around the number are passed over and halves
// go to the even neighbour (100.5 gives 100, 101.5 gives 102), but text such as "12abc" or "1e3"
// gives nothing, as does 32768, one past the 16-bit range. LoadDesktopIcons by contrast reads
// "abc" as 0 and fails with "Overflow" on 40000.
TEST(FullDesktopIcons, APositionIsAWholeNumberOrNothing) {
  const struct {
    const char* text;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"10", 10},    {" -3.7", -4}, {"100.5", 100},   {"101.5", 102},     {"+7\t", 7},
      {".5", 0},     {"5.", 5},     {"32767", 32767}, {"-32768", -32768}, {"32768", {}},
      {"99999", {}}, {"abc", {}},   {"12abc", {}},    {"1 2", {}},        {"", {}},
      {"-", {}},     {".", {}},     {"1e3", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FullDesktopCoordinate(c.text), c.value) << "'" << c.text << "'";
}

// The full desktop's icons, loaded with a platform whose warnings are kept.
class FullIconList : public ::testing::Test {
 protected:
  FullIconList() {
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
    shell.state.ShellSettings.TextColour = kText;
    shell.state.ShellSettings.Mode = context::DesktopMode::Full;
    rig.WriteFile("dot.ico", SolidPicture(3, 3, kIconColour));
  }

  // Each warning line after its "bevel: ", the folder written as "{}".
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("bevel: ")) line.erase(0, 7);
      // The rig's folder path is replaced so that the expected warnings can be written as
      // constants. The search starts again from the beginning of the line after each replacement,
      // and ends because "{}" does not hold the path.
      const std::string folder = rig.folder.path().string();
      for (auto at = line.find(folder); at != std::string::npos; at = line.find(folder))
        line.replace(at, folder.size(), "{}");
      lines.push_back(line);
    }
    return lines;
  }
  // Reads as many entries as IconCount says, from 1, so a count left too high shows up as an old
  // label.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (int i = 1; i <= static_cast<int>(shell.state.IconCount); ++i)
      labels.push_back(shell.state.IconTable.IconLabel[static_cast<std::size_t>(i)]);
    return labels;
  }

  testing::TestRig rig;
  std::ostringstream err;
  // A second platform on the rig's machine, so the shell draws on the screen that rig.Pixel reads
  // while its warnings go to err. The order of these members matters: warned takes the address of
  // err, and shell is built from warned.
  platform::Platform warned{rig.machine, &err};
  context::Shell shell{warned};
};

TEST_F(FullIconList, EntriesThatMakeNoIconAreLeftOutAndNamed) {
  std::string groups_101;
  for (int i = 1; i <= 101; ++i) groups_101 += Group("dot", i, 10, "L" + std::to_string(i));
  std::vector<std::string> first_100;
  for (int i = 1; i <= 100; ++i) first_100.push_back("L" + std::to_string(i));
  // The inner function holds its own copy of the text, since it runs only after this call has
  // returned.
  const auto list = [](std::string text) {
    return [text](const testing::TestRig& r) { r.WriteFile("Desk.ini", text); };
  };
  // The make function puts Desk.ini into the rig's folder, or leaves it absent. Line and entry
  // numbers in the warnings count what stands in the list, left-out entries included: in the
  // positions case entry 5 is shown, and the unfinished one after it is still entry 6.
  struct Case {
    const char* name;
    std::function<void(const testing::TestRig&)> make;
    std::vector<std::string> labels;
    std::vector<std::string> warnings;
  } cases[] = {
      {"no list", [](const testing::TestRig&) {}, {}, {}},
      {"an empty list", list(""), {}, {}},
      {"a separator and an empty line after the last label",
       list("dot\r\n10\r\n20\r\np\r\nOne\r\n-\r\n\r\n"),
       {"One"},
       {}},
      {"no picture name in the middle",
       list(Group("", 1, 1, "None") + Group("dot", 5, 5, "Two")),
       {"Two"},
       {}},
      // One blank line too many puts no entry after it out of step: it is named and passed over.
      {"a blank line too many in the middle",
       list(Group("dot", 1, 1, "One") + "\n" + Group("dot", 5, 5, "Two") +
            Group("dot", 9, 9, "Three")),
       {"One", "Two", "Three"},
       {"C:\\Desk.ini line 7: a blank line more than the one between entries, before entry 2; it "
        "is passed over and the entries after it are read on (in {}/Desk.ini)"}},
      {"two blank lines too many before the first",
       list("\n\n" + Group("dot", 1, 1, "One") + Group("dot", 5, 5, "Two", true)),
       {"One", "Two"},
       {"C:\\Desk.ini line 1: a blank line more than the one between entries, before entry 1; it "
        "is passed over and the entries after it are read on (in {}/Desk.ini)",
        "C:\\Desk.ini line 2: a blank line more than the one between entries, before entry 1; it "
        "is passed over and the entries after it are read on (in {}/Desk.ini)"}},
      {"blank lines after the last", list(Group("dot", 1, 1, "One") + "\n\n\n"), {"One"}, {}},
      {"positions that are no numbers",
       list(Group("dot", 10, 20, "One") + "dot\nabc\n5\np\nTwo\n-\ndot\n5\n99999\np\n\n-\n" +
            "dot\n12abc\n5\np\nFour\n-\n" + Group("dot", 30, 40, "Five") + "dot\n50\n"),
       {"One", "Five"},
       {"C:\\Desk.ini line 8: entry 2 ('Two') has the x position 'abc', which is not a whole "
        "number from -32768 to 32767; the icon is left out (in {}/Desk.ini)",
        "C:\\Desk.ini line 15: entry 3 (no label) has the y position '99999', which is not a whole "
        "number from -32768 to 32767; the icon is left out (in {}/Desk.ini)",
        "C:\\Desk.ini line 20: entry 4 ('Four') has the x position '12abc', which is not a whole "
        "number from -32768 to 32767; the icon is left out (in {}/Desk.ini)",
        "C:\\Desk.ini line 32: entry 6 (no label) ends with the list before its y position; the "
        "icon is left out (in {}/Desk.ini)"}},
      {"101 icons",
       list(groups_101),
       first_100,
       {"C:\\Desk.ini line 601: entry 101 ('L101') is one more than the 100 icons the desktop has "
        "room for; the first 100 are shown (in {}/Desk.ini)"}},
      {"a folder in its place",
       [](const testing::TestRig& r) {
         std::filesystem::create_directory(r.folder.path() / "Desk.ini");
       },
       {},
       {"cannot read 'C:\\Desk.ini' ({}/Desk.ini): a folder, not a file; the desktop shows no "
        "icons"}},
      {"a named pipe in its place",
       [](const testing::TestRig& r) {
         // An ordinary open of a pipe for reading blocks until something opens it for writing, so
         // a loader that did this before looking at the file's kind would hang the test.
         ASSERT_EQ(::mkfifo((r.folder.path() / "Desk.ini").c_str(), 0600), 0);
       },
       {},
       {"cannot read 'C:\\Desk.ini' ({}/Desk.ini): a named pipe, not a regular file; the "
        "desktop shows no icons"}},
      {"too large",
       [](const testing::TestRig& r) {
         r.WriteFile("Desk.ini", Group("dot", 1, 1, "One"));
         // The file has to exist before it can be resized. At one byte over the limit, 16777216 +
         // 1, it is refused whole, so the good first entry is not shown either.
         std::filesystem::resize_file(r.folder.path() / "Desk.ini", machine::kLargestReadFile + 1);
       },
       {},
       {"cannot read 'C:\\Desk.ini' ({}/Desk.ini): 16777217 bytes, more than the 16777216 bytes "
        "a file may have; the desktop shows no icons"}},
  };
  // All cases share one shell and platform. A warning is given once, as the next test shows, so a
  // new case may miss one whose exact text an earlier case already drew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(rig.folder.path() / "Desk.ini");
    err.str("");
    // An earlier, longer list is not shown again.
    shell.state.IconCount = 3;
    c.make(rig);
    LoadFullDesktopIcons(shell);
    EXPECT_EQ(Labels(), c.labels);
    EXPECT_EQ(Warnings(), c.warnings);
  }
}

TEST_F(FullIconList, ABrokenPictureIsAFrameWithItsLabelAndTheRestIsDrawn) {
  // The size "32,32" asks for 33 * 33 = 1089 colours, and the file has four.
  rig.WriteFile("short.ico", "32,32\n4,4,4,4");
  // Text where a picture should be reads as a 1 x 1 picture of colour 0: it is none.
  rig.WriteFile("words.ico", "hello world\nthis is not a picture\n");
  rig.WriteFile("Desk.ini", Group("gone", 100, 100, "Gone") + Group("short", 200, 100, "Short") +
                                Group("big", 300, 100, "Big") +
                                Group("words", 400, 100, "Words", true));
  rig.WriteFile("big.ico", SolidPicture(33, 33, kIconColour));
  LoadFullDesktopIcons(shell);
  ASSERT_EQ(Labels(), (std::vector<std::string>{"Gone", "Short", "Big", "Words"}));
  EXPECT_EQ(shell.state.IconTable.IconProgram[2], "prog.exe");
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "C:\\Desk.ini entry 1 ('Gone'): gone.ico: File not found (looked for "
                "{}/gone.ico); a frame stands in for its picture",
                "C:\\Desk.ini entry 2 ('Short'): short.ico line 2: the file ends too soon: one "
                "more item is needed (in {}/short.ico); a frame stands in for its picture",
                "C:\\Desk.ini entry 4 ('Words'): words.ico: its size is no pair of numbers, so "
                "it is no picture; a frame stands in for its picture"}));
  for (const int x : {100, 200, 400}) {
    SCOPED_TRACE(x);
    // The frame of the icon box, x to x + 32 and y to y + 32, and nothing inside or beside it.
    for (int k = 0; k <= 32; ++k) {
      EXPECT_EQ(rig.Pixel(x + k, 100), kText) << k;
      EXPECT_EQ(rig.Pixel(x + k, 132), kText) << k;
      EXPECT_EQ(rig.Pixel(x, 100 + k), kText) << k;
      EXPECT_EQ(rig.Pixel(x + 32, 100 + k), kText) << k;
    }
    // The in_box test is needed because px == x alone also holds above and below the box, as at
    // (x, 98).
    const auto on_frame = [x](int px, int y) {
      const bool in_box = px >= x && px <= x + 32 && y >= 100 && y <= 132;
      return in_box && (px == x || px == x + 32 || y == 100 || y == 132);
    };
    for (int y = 98; y <= 134; ++y) {
      for (int px = x - 2; px <= x + 34; ++px) {
        if (on_frame(px, y)) continue;
        ASSERT_EQ(rig.Pixel(px, y), kPaper) << px << "," << y;
      }
    }
    int label = 0;
    for (int y = 144; y <= 150; ++y)
      for (int px = x - 20; px < x + 20; ++px) label += rig.Pixel(px, y) == kText;
    EXPECT_GT(label, 0);
  }
  EXPECT_EQ(rig.Pixel(300, 100), kIconColour);
  EXPECT_EQ(rig.Pixel(332, 132), kIconColour);

  // Built again, the same list warns no more: each warning is given once.
  err.str("");
  LoadFullDesktopIcons(shell);
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST(DefaultDesktopIcons, LoadAndStayOnTheDesktop) {
  const auto assets = std::filesystem::path(BEVEL_SOURCE_DIR) / "assets";
  if (!std::filesystem::exists(assets / "Desk.ini")) GTEST_SKIP() << "no icon list in assets/";
  testing::TestRig rig;
  context::Shell shell{rig.platform};
  std::filesystem::copy(assets, rig.folder.path(), std::filesystem::copy_options::recursive);
  rig.platform.SelectGraphicsScreen();
  shell.state.ShellSettings.TextColour = kText;
  LoadDesktopIcons(shell);
  const context::IconTableColumns& t = shell.state.IconTable;
  const int count = static_cast<int>(shell.state.IconCount);
  EXPECT_GE(count, 1);
  for (int i = 1; i <= count; ++i) {
    const auto e = static_cast<std::size_t>(i);
    SCOPED_TRACE(t.IconLabel[e]);
    // The label's character cells on the screen and above the taskbar's first row (455).
    const int label_left = t.IconX[e] - 20;
    const int label_right = label_left + static_cast<int>(t.IconLabel[e].size()) * 7 - 1;
    // Leading blanks may lie off the left edge, because only the first visible character has to be
    // on the screen. A label of two blanks and "AB" at x 10 starts at -10, and its A at -10 + 2 *
    // 7 = 4.
    const int first = static_cast<int>(t.IconLabel[e].find_first_not_of(' '));
    EXPECT_GE(label_left + first * 7, 0);
    EXPECT_LE(label_right, 639);
    // With 44 + 7 = 51 this keeps IconY at 403 or less, a tighter limit than the 421 that the box
    // alone needs below.
    EXPECT_LE(t.IconY[e] + 44 + 7, 454);
    // The whole icon box lies in the desktop area, so every pixel of it answers a click.
    EXPECT_GE(t.IconX[e], 1);
    EXPECT_LE(t.IconX[e] + 32, 638);
    EXPECT_GE(t.IconY[e], 1);
    EXPECT_LE(t.IconY[e] + 32, 453);
    // No icon box or label reaches into the next icon's.
    for (int k = i + 1; k <= count; ++k) {
      const auto o = static_cast<std::size_t>(k);
      // Two icons count as apart when their 33-pixel boxes share no column or their tops differ by
      // more than 52 rows, which leaves room for the label 44 below the corner. With shared
      // columns, tops at 10 and 63 pass, and 10 and 62 do not.
      const bool apart = t.IconX[o] > t.IconX[e] + 32 || t.IconX[e] > t.IconX[o] + 32 ||
                         t.IconY[o] > t.IconY[e] + 52 || t.IconY[e] > t.IconY[o] + 52;
      EXPECT_TRUE(apart) << "overlaps " << t.IconLabel[o];
    }
  }
}

}  // namespace
}  // namespace bevel::desktop
