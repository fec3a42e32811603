/*
 * Tests the reading of OS.INI at two levels. The SettingsItems tests pass single items to
 * ApplySettingsItem, which stores values as text, sets the mode and hands DOS command lines to a
 * callback; ConvertSettings then turns the colour texts into numbers. The ReadSettingsTest tests
 * write a real file into the rig's folder and call ReadSettings, to check line ends, what a second
 * reading keeps or resets, and how failures come out. Much of what is expected follows from one
 * rule: a key's value is cut from the end of the item by length, wherever in the item the key was
 * found.
 */
#include "shell/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

// What a list of items leaves behind: the settings after conversion, and the DOS command lines in
// the order they were handed over.
struct Applied {
  context::Settings fields;
  std::vector<std::string> commands;
};

// Feeds items through the key rules and the conversion, collecting DOS command lines.
Applied Apply(const std::vector<std::string>& items) {
  Applied out;
  // The reading works on out.fields itself, so out must outlive it, and what the items set is
  // there to return without copying back.
  SettingsReading reading{out.fields, {}, {}, {}};
  for (const std::string& item : items)
    ApplySettingsItem(item, reading,
                      [&](std::string_view line) { out.commands.emplace_back(line); });
  // Conversion comes once, after the last item, so a colour given twice is converted only from the
  // text that was stored last.
  ConvertSettings(reading);
  return out;
}

// The value's length is the item's length less the key's and one for the equals sign. "FOREGROUND
// = 7" has 14 characters, so 14 - 11 leaves the last three, "= 7", which is no number and gives 0.
// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A semicolon at either end of
// the item keeps it from setting the colour.
TEST(SettingsItems, ColourValuesAndTheirConversion) {
  struct Case {
    std::string item;
    int foreground;
  } cases[] = {
      {"FOREGROUND=7", 7},   {"FOREGROUND= 7", 7},  {"FOREGROUND = 7", 0},
      {"FOREGROUND=2.5", 2}, {"FOREGROUND=3.5", 4}, {"FOREGROUND=-1", -1},
      {"foreground=7", 0},   {"XFOREGROUND=7", 0},  // the value is the item's end: "=7"
      {"FOREGROUND=7;", 0},  {";FOREGROUND=7", 0},  {"FOREGROUND=", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apply({c.item}).fields.ForegroundColour, c.foreground) << c.item;
}

// Only TEXT and TEXTHIGHLT are held to 0 to 15, because drawing text in another colour fails;
// BORDER1=99 passes without a word. Signs, a leading space and a bare fraction such as .5 count as
// numbers, but a lone minus does not.
TEST(SettingsItems, ColoursThatAreNotWhatWasMeantGetOneWarningEach) {
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"FOREGROUND=7", "TEXTHIGHLT=14", "TEXT=15"}, {}},
      {{"FOREGROUND=grey"},
       {"OS.INI: the FOREGROUND value 'grey' is no number, so the colour is 0 (black)"}},
      {{"BORDER1= -2.5", "BORDER2=.5", "TITLEBAR=+1", "FOREGROUND=0"}, {}},
      {{"BORDERLIGHT2=#7", "TITLEBAR=-"},
       {"OS.INI: the BORDERLIGHT2 value '#7' is no number, so the colour is 0 (black)",
        "OS.INI: the TITLEBAR value '-' is no number, so the colour is 0 (black)"}},
      // TEXTHIGHLT after TEXT gives TEXT the end of its own item.
      {{"TEXT=15", "TEXTHIGHLT=14"},
       {"OS.INI: the TEXT value 'IGHLT=14' is no number, so the colour is 0 (black)"}},
      {{"TEXT=16", "BORDER1=99"},
       {"OS.INI: the TEXT value '16' is not a colour from 0 to 15: drawing text in it fails"}},
      {{"TEXTHIGHLT=-1", "TEXT=1"},
       {"OS.INI: the TEXTHIGHLT value '-1' is not a colour from 0 to 15: drawing text in it "
        "fails"}},
      {{"FOREGROUND="}, {}},  // empty: no value was given
  };
  for (const Case& c : cases) {
    context::Settings fields;
    SettingsReading reading{fields, {}, {}, {}};
    for (const std::string& item : c.items)
      ApplySettingsItem(item, reading, [](std::string_view) {});
    // The warnings are compared only after the conversion, when both the value texts and their
    // numbers are known.
    ConvertSettings(reading);
    EXPECT_EQ(reading.warnings, c.warnings) << c.items.front();
  }
}

// MODE=FULL chooses the full desktop; nothing written for the classic keys does, and the item
// sets none of them.
TEST(SettingsItems, TheModeItemAndOnlyItChoosesTheFullDesktop) {
  using context::DesktopMode;
  struct Case {
    std::vector<std::string> items;
    DesktopMode mode;
    std::vector<std::string> warnings;
    std::vector<std::string> commands;
  } cases[] = {
      {{"MODE=FULL"}, DesktopMode::Full, {}, {}},
      {{}, DesktopMode::Classic, {}, {}},
      {{"MODE=FULL", "MODE=CLASSIC"},
       DesktopMode::Classic,
       {"OS.INI: the MODE value 'CLASSIC' is no mode Bevel knows, so the desktop is the classic "
        "one (MODE=FULL gives the full desktop)"},
       {}},
      {{"MODE=full"},
       DesktopMode::Classic,
       {"OS.INI: the MODE value 'full' is no mode Bevel knows, so the desktop is the classic one "
        "(MODE=FULL gives the full desktop)"},
       {}},
      // A DOS line that runs MODE, or a path through a folder MODE, is what it always was.
      {{"DOS=MODE=FULL", "SCREENSAVER=C:\\MODE=FULL\\SAVER.EXE"},
       DesktopMode::Classic,
       {},
       {"MODE=FULL"}},
      {{"; MODE=FULL", "XMODE=FULL", "mode=FULL"}, DesktopMode::Classic, {}, {}},
  };
  for (const Case& c : cases) {
    // One row has no items, and front() on an empty vector is undefined, so that row gets a name
    // of its own.
    SCOPED_TRACE(c.items.empty() ? "(none)" : c.items.front());
    context::Settings fields;
    SettingsReading reading{fields, {}, {}, {}};
    std::vector<std::string> commands;
    for (const std::string& item : c.items)
      ApplySettingsItem(item, reading, [&](std::string_view line) { commands.emplace_back(line); });
    // Nothing is converted in this loop: the mode and its warning must be there as soon as the
    // items have been applied. The last MODE item decides, even when it names an unknown mode and
    // so undoes an earlier FULL.
    EXPECT_EQ(fields.Mode, c.mode);
    EXPECT_EQ(reading.warnings, c.warnings);
    EXPECT_EQ(commands, c.commands);
  }
  const Applied full = Apply({"MODE=FULL"});
  const Applied none = Apply({});
  // The four texts are joined so that one comparison covers them: the sum is empty only if each of
  // them is.
  EXPECT_EQ(full.fields.ForegroundValue + full.fields.ScreenSaverCommand +
                full.fields.ScreenSaverTimeout + full.fields.TitleBarValue,
            "");
  EXPECT_EQ(full.fields.TextColour, none.fields.TextColour);
}

// BACKGROUND= names the full desktop's picture as MODE= names the mode: only an item that is
// exactly the key and a value does, and it sets no other key.
TEST(SettingsItems, TheBackgroundItemAndOnlyItNamesThePicture) {
  struct Case {
    std::vector<std::string> items;
    std::string background;
    std::vector<std::string> commands;
  } cases[] = {
      {{"BACKGROUND=sunset"}, "sunset", {}},
      {{"BACKGROUND=sunset", "BACKGROUND=Tiles"}, "Tiles", {}},
      {{"BACKGROUND=sunset", "BACKGROUND="}, "", {}},
      {{"; BACKGROUND=sunset", "XBACKGROUND=sunset", "background=sunset"}, "", {}},
      {{"DOS=BACKGROUND=sunset"}, "", {"BACKGROUND=sunset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.front());
    const Applied applied = Apply(c.items);
    EXPECT_EQ(applied.fields.Background, c.background);
    EXPECT_EQ(applied.commands, c.commands);
  }
  // The word BACKGROUND shares letters with FOREGROUND, and a key is otherwise found anywhere in
  // an item, so the texts of other keys are checked to be still empty, and the mode still classic.
  const Applied named = Apply({"BACKGROUND=sunset"});
  EXPECT_EQ(named.fields.ForegroundValue + named.fields.ScreenSaverCommand +
                named.fields.ScreenSaverTimeout + named.fields.TitleBarValue,
            "");
  EXPECT_EQ(named.fields.Mode, context::DesktopMode::Classic);
}

// TEXT is found inside TEXTHIGHLT, so the later item wins for TEXT. In the first order TEXT's 15
// is replaced by "IGHLT=14", the last 13 - 5 = 8 characters of the item, which converts to 0. In
// the second order TEXT comes last and keeps its 15.
TEST(SettingsItems, TextHighlightAlsoMatchesText) {
  const Applied a = Apply({"TEXT=15", "TEXTHIGHLT=14"});
  EXPECT_EQ(a.fields.TextColour, 0);
  EXPECT_EQ(a.fields.TextHighlightColour, 14);
  const Applied b = Apply({"TEXTHIGHLT=14", "TEXT=15"});
  EXPECT_EQ(b.fields.TextColour, 15);
  EXPECT_EQ(b.fields.TextHighlightColour, 14);
}

// BORDER1 does not occur within BORDERLIGHT1, so these keys, unlike TEXT and TEXTHIGHLT, can stand
// in any order. The five values all differ, so a value landing in the wrong field would show.
TEST(SettingsItems, SimilarKeysStayIndependent) {
  const Applied a =
      Apply({"BORDER1=1", "BORDERLIGHT1=9", "BORDER2=2", "BORDERLIGHT2=10", "TITLEBAR=4"});
  EXPECT_EQ(a.fields.Border1Colour, 1);
  EXPECT_EQ(a.fields.BorderLight1Colour, 9);
  EXPECT_EQ(a.fields.Border2Colour, 2);
  EXPECT_EQ(a.fields.BorderLight2Colour, 10);
  EXPECT_EQ(a.fields.TitleBarColour, 4);
}

// An empty command is still handed over: "DOS=" gives one empty line, not none.
TEST(SettingsItems, DosItemsRunTheirEnd) {
  EXPECT_EQ(Apply({"DOS=echo hello"}).commands, std::vector<std::string>{"echo hello"});
  EXPECT_EQ(Apply({"DOS="}).commands, std::vector<std::string>{""});
  // A screen saver under a folder named DOS also matches DOS, with its first four characters cut.
  const Applied a = Apply({"SCREENSAVER=C:\\DOS\\SAVER.EXE"});
  EXPECT_EQ(a.commands, std::vector<std::string>{"ENSAVER=C:\\DOS\\SAVER.EXE"});
  EXPECT_EQ(a.fields.ScreenSaverCommand, "C:\\DOS\\SAVER.EXE");
}

// The leading zero must survive, because the timeout is used as text: the screen saver tests
// expect "3" to fire and "03" never to.
TEST(SettingsItems, ScreenSaverTextsAreKeptAsText) {
  const Applied a = Apply({"SCRTIMEOUT=05", "SCREENSAVER=saver"});
  EXPECT_EQ(a.fields.ScreenSaverTimeout, "05");
  EXPECT_EQ(a.fields.ScreenSaverCommand, "saver");
}

// Without the equals sign the value's length comes out negative: for "DOS" it is 3 - 4 = -1, and
// for "FOREGROUND" 10 - 11 = -1. "DOS=" gives length 0 and is accepted.
TEST(SettingsItems, ItemShorterThanItsKeyFails) {
  for (const char* item : {"DOS", "TEXT", "FOREGROUND", "TEXTHIGHLT"}) {
    try {
      Apply({item});
      ADD_FAILURE() << item << " did not fail";
    } catch (const platform::Failure& f) {
      EXPECT_EQ(f.words(), "Illegal function call") << item;
    }
  }
}

// The largest signed sixteen-bit number is 32767, so 99999 cannot be stored; it fails instead of
// wrapping or becoming 0.
TEST(SettingsItems, ValueOutsideSixteenBitsIsAnOverflow) {
  EXPECT_THROW(Apply({"FOREGROUND=99999"}), platform::Failure);
}

class ReadSettingsTest : public ::testing::Test {
 protected:
  // The rig stands before the shell because the shell is built on the rig's platform: members are
  // constructed in this order and destroyed in reverse.
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST_F(ReadSettingsTest, ReadsLinuxAndDosLineEnds) {
  for (const char* eol : {"\n", "\r\n"}) {
    // The comma in the last line splits it into two items, so both BORDER1 and TITLEBAR have to be
    // set from it.
    rig.WriteFile("OS.INI", std::string("; colours") + eol + "FOREGROUND=7" + eol + "TEXT=15" +
                                eol + "BORDER1=8,TITLEBAR=1" + eol);
    ReadSettings(shell);
    const context::Settings& s = shell.state.ShellSettings;
    EXPECT_EQ(s.ForegroundColour, 7) << "line end " << int(eol[0]);
    EXPECT_EQ(s.TextColour, 15);
    EXPECT_EQ(s.Border1Colour, 8);
    EXPECT_EQ(s.TitleBarColour, 1);
  }
}

// The same shell reads twice. The second file names no colour: FOREGROUND stays 7 from the first
// reading, while both text colours fall back to 0. The spaces after the timeout are dropped, so "5
// " is kept as "5".
TEST_F(ReadSettingsTest, MissingKeysKeepFramesButResetText) {
  rig.WriteFile("OS.INI", "FOREGROUND=7\nTEXT=15\nTEXTHIGHLT=14\n");
  ReadSettings(shell);
  rig.WriteFile("OS.INI", "SCRTIMEOUT=5   \n");
  ReadSettings(shell);
  const context::Settings& s = shell.state.ShellSettings;
  EXPECT_EQ(s.ForegroundColour, 7);
  EXPECT_EQ(s.TextColour, 0);
  EXPECT_EQ(s.TextHighlightColour, 0);
  EXPECT_EQ(s.ScreenSaverTimeout, "5");
}

TEST_F(ReadSettingsTest, TheModeIsTheFilesAsItIsNow) {
  rig.WriteFile("OS.INI", "MODE=FULL\r\nFOREGROUND=7\r\n");
  ReadSettings(shell, [](std::string_view) {});
  EXPECT_EQ(shell.state.ShellSettings.Mode, context::DesktopMode::Full);
  rig.WriteFile("OS.INI", "FOREGROUND=7\r\n");
  ReadSettings(shell, [](std::string_view) {});
  EXPECT_EQ(shell.state.ShellSettings.Mode, context::DesktopMode::Classic);

  // A reading that fails after the MODE line has chosen the full desktop; a file that cannot be
  // opened is no reading and leaves the mode as the last reading found it.
  rig.WriteFile("OS.INI", "MODE=FULL\r\nTEXT\r\n");
  EXPECT_THROW(ReadSettings(shell, [](std::string_view) {}), platform::Failure);
  EXPECT_EQ(shell.state.ShellSettings.Mode, context::DesktopMode::Full);
  // The reading above stopped partway, so its files are closed before OS.INI is removed and the
  // next open is tried.
  rig.platform.CloseAll();
  std::filesystem::remove(rig.folder.path() / "OS.INI");
  EXPECT_THROW(ReadSettings(shell, [](std::string_view) {}), platform::Failure);
  EXPECT_EQ(shell.state.ShellSettings.Mode, context::DesktopMode::Full);
}

TEST_F(ReadSettingsTest, TheBackgroundIsTheFilesAsItIsNow) {
  rig.WriteFile("OS.INI", "MODE=FULL\nBACKGROUND=sunset\n");
  ReadSettings(shell, [](std::string_view) {});
  EXPECT_EQ(shell.state.ShellSettings.Background, "sunset");
  rig.WriteFile("OS.INI", "MODE=FULL\n");
  ReadSettings(shell, [](std::string_view) {});
  EXPECT_EQ(shell.state.ShellSettings.Background, "") << "a line taken out is bg8 again";
}

TEST_F(ReadSettingsTest, MoreThanAThousandDosLinesAllRunWithOneWarning) {
  for (const int lines : {1000, 1001}) {
    SCOPED_TRACE(lines);
    std::ostringstream err;
    // Each round has its own platform and shell, so what the 1000-line round wrote or counted
    // cannot reach the 1001-line round. Warnings go to err, where they can be compared whole.
    platform::Platform speaking(rig.machine, &err);
    context::Shell desktop{speaking};
    std::string text = "; many\n";
    for (int i = 0; i < lines; ++i) text += "DOS=echo " + std::to_string(i) + "\n";
    rig.WriteFile("OS.INI", text);
    std::vector<std::string> ran;
    bool warned_before_line_1001 = false;
    const auto run = [&](std::string_view line) {
      // The numbering starts at 0, so "echo 1000" is the 1001st DOS line and turns up only in the
      // longer file.
      if (line == "echo 1000") warned_before_line_1001 = !err.str().empty();
      ran.emplace_back(line);
    };
    ReadSettings(desktop, run);
    ReadSettings(desktop, run);  // the desktop built again
    // An assertion that ends the test, since back() below needs a list that is not empty.
    ASSERT_EQ(ran.size(), 2U * static_cast<std::size_t>(lines));
    EXPECT_EQ(ran.back(), "echo " + std::to_string(lines - 1));
    EXPECT_EQ(err.str(), lines > 1000 ? "bevel: OS.INI has more than 1000 DOS lines, and each one "
                                        "runs at every start of the desktop\n"
                                      : "");
    EXPECT_EQ(warned_before_line_1001, lines > 1000) << "said while the slow start goes on";
  }
}

// An empty file is a failure too, not a file without settings. The old file is removed before each
// case, so the first really finds none.
TEST_F(ReadSettingsTest, FailuresOfTheFile) {
  struct Case {
    const char* content;  // nullptr: no file at all
    const char* words;
  } cases[] = {
      {nullptr, "File not found"},
      {"", "Input past end of file"},
      {"DOS\n", "Illegal function call"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(rig.folder.path() / "OS.INI");
    if (c.content) rig.WriteFile("OS.INI", c.content);
    try {
      ReadSettings(shell);
      ADD_FAILURE() << c.words;
    } catch (const platform::Failure& f) {
      EXPECT_EQ(f.words(), c.words);
    }
    // Runs after a caught failure as well, so no case starts with a file still open from the one
    // before.
    rig.platform.CloseAll();
  }
}

}  // namespace
}  // namespace bevel::shell
