#include "platform/failure_report.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using testing::TestRig;

Failure Caught(void (*fail)()) {
  try {
    fail();
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure("none", Where::current());
}

void FailHere() {
  Fail(message::kFileNotFound);
}
void FailThere() {
  Fail(message::kFileNotFound);
}

std::string CellRow(const machine::Machine& machine, int row) {
  std::string out;
  for (int column = 0; column < console::kGraphicsTextColumns; ++column)
    out += static_cast<char>(machine.graphics().CellCharacter(row - 1, column));
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST(FailureAddress, StableForOnePlaceAndDifferentForTwo) {
  const Failure first = Caught(FailHere);
  EXPECT_EQ(first.address(), Caught(FailHere).address());
  EXPECT_NE(first.address(), Caught(FailThere).address());
  const std::string line = ReportLine(first);
  EXPECT_EQ(line.substr(0, line.size() - 9), "File not found in module BEVEL    at address ");
  EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(line.back())));
  EXPECT_EQ(line[line.size() - 5], ':');
}

TEST(FailureAddress, NamesTheCallerOfAFailingOperation) {
  TestRig rig;
  const auto open_missing = [&] {
    try {
      rig.platform.OpenForReading("nothing.ini", 1);
    } catch (const Failure& failure) {
      return failure.address();
    }
    return std::string();
  };
  const std::string address = open_missing();
  EXPECT_EQ(address, open_missing());
  // The segment half hashes the file that called the operation: this one, not the platform's.
  EXPECT_EQ(address.substr(0, 4), AddressOf(Where::current()).substr(0, 4));
}

TEST(FailureReport, WritesTheLineOnTheScreenAndTheErrorStreamAndClosesFiles) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  rig.WriteFile("OS.INI", "a,b");
  rig.platform.OpenForReading("OS.INI", 1);
  rig.platform.SetTextPosition(5, 10);
  rig.platform.WriteText("before", false);
  const Failure failure = Caught(FailHere);
  std::ostringstream err;
  WriteFailureReport(rig.platform, failure, err);
  EXPECT_EQ(err.str(), ReportLine(failure) + "\n");
  EXPECT_EQ(CellRow(rig.machine, 5), "         before");
  EXPECT_EQ(CellRow(rig.machine, 6), ReportLine(failure));
  EXPECT_EQ(rig.platform.text_row(), 7);
  EXPECT_EQ(rig.platform.text_column(), 1);
  EXPECT_EQ(rig.host.inputs.size(), 0u);
  EXPECT_THROW(rig.platform.ReadItem(1), Failure);  // the channel is closed
}

struct InteractiveHost : testing::TestHost {
  bool InteractiveKeyboard() const override { return true; }
};

struct InteractiveRig {
  testing::TempFolder folder;
  InteractiveHost host;
  machine::Machine machine{host, {folder.path(), folder.path()}};
  Platform platform{machine};
};

TEST(FailureReport, WithAPersonAtTheKeyboardWaitsForAFreshKey) {
  InteractiveRig rig;
  rig.platform.SelectGraphicsScreen();
  rig.machine.KeyTyped({'x', 0});  // typed before the failure: thrown away
  bool key_given = false;
  rig.host.inputs.push_back([&](machine::Machine& m) {
    key_given = true;
    m.KeyTyped({'y', 0});
  });
  std::ostringstream err;
  WriteFailureReport(rig.platform, Caught(FailHere), err);
  EXPECT_TRUE(key_given);
  EXPECT_TRUE(rig.machine.keyboard().Empty());
  EXPECT_GE(rig.host.now_us, 500000u);
  EXPECT_EQ(CellRow(rig.machine, 3), "");
  EXPECT_EQ(CellRow(rig.machine, 4), "Hit any key to return to system");
  EXPECT_EQ(rig.platform.text_row(), 5);
}

TEST(FailureReport, SwitchedOffWhileWaitingStillClosesFiles) {
  InteractiveRig rig;
  rig.host.idle_limit = 50;
  rig.platform.SelectGraphicsScreen();
  std::ofstream(rig.folder.path() / "a.ini") << "a";
  rig.platform.OpenForReading("a.ini", 2);
  std::ostringstream err;
  EXPECT_THROW(WriteFailureReport(rig.platform, Caught(FailHere), err), machine::PowerOff);
  EXPECT_EQ(err.str(), ReportLine(Caught(FailHere)) + "\n");
  EXPECT_THROW(rig.platform.EndOfFile(2), Failure);
}

// The characters of a text row of the graphics screen, trailing blanks left out.
std::u32string CellCharacters(const machine::Machine& machine, int row) {
  std::u32string out;
  for (int column = 0; column < console::kGraphicsTextColumns; ++column)
    out += machine.graphics().CellCharacter(row - 1, column);
  return out.substr(0, out.find_last_not_of(U' ') + 1);
}

// The colours other than 0 in a text row of the graphics screen.
std::set<int> ColoursOfRow(const testing::TestRig& rig, int row) {
  std::set<int> colours;
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = 0; x < 640; ++x)
      if (rig.Pixel(x, y) != 0) colours.insert(rig.Pixel(x, y));
  return colours;
}

TEST(FailureReport, TheFullDesktopShowsWhatToFixUnderTheLineInAColourThatReads) {
  // The first row of what to fix is exactly as wide as the screen: the next one follows it with
  // no empty row between. Host text is UTF-8.
  const std::string fix = "x.ico: " + std::string(73, 'a') + " more (looked in /home/jürgen)";
  const Failure failure(message::kFileNotFound, Where::current(), fix, WhyKind::NamesFile);
  struct Case {
    const char* what;
    ReportScreen screen;
    int colour;      // the current colour at the failure
    bool faded;      // the colour table faded to black
    int fix_colour;  // what to fix is written in; -1: it is not on the screen
  } cases[] = {
      {"the classic desktop", ReportScreen::LineOnly, 14, false, -1},
      {"a colour that reads", ReportScreen::WithWhatToFix, 14, false, 14},
      {"black text", ReportScreen::WithWhatToFix, 0, false, 15},
      {"dark blue text", ReportScreen::WithWhatToFix, 1, false, 15},
      {"a faded screen", ReportScreen::WithWhatToFix, 14, true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRig rig;
    rig.platform.SelectGraphicsScreen();
    if (c.faded) {
      rig.platform.WritePort(0x3C8, 0);
      for (int i = 0; i < 16 * 3; ++i) rig.platform.WritePort(0x3C9, 0);
    }
    rig.platform.SetColour(c.colour);
    std::ostringstream err;
    WriteFailureReport(rig.platform, failure, err, c.screen);

    EXPECT_EQ(err.str(), ReportLine(failure) + "\nbevel: " + fix + "\n");
    EXPECT_EQ(CellRow(rig.machine, 2), ReportLine(failure));
    EXPECT_EQ(rig.platform.current_colour(), c.colour);
    if (c.fix_colour < 0) {
      EXPECT_EQ(CellRow(rig.machine, 3), "");
      EXPECT_EQ(rig.platform.text_row(), 3);
      continue;
    }
    EXPECT_EQ(CellRow(rig.machine, 3), "x.ico: " + std::string(73, 'a'));
    EXPECT_EQ(CellCharacters(rig.machine, 4), U"more (looked in /home/jürgen)");
    EXPECT_EQ(rig.platform.text_row(), 5);
    EXPECT_EQ(rig.platform.text_column(), 1);
    for (const int row : {3, 4}) EXPECT_EQ(ColoursOfRow(rig, row), std::set<int>{c.fix_colour});
    // A screen whose colours all faded to one gets its standard colours back to be read.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(rig.machine.dac().Entry(i), console::kStandardColours[static_cast<std::size_t>(i)])
          << "entry " << i;
  }
}

TEST(WrapIntoRows, CutsAtBlanksAndAWordLongerThanARowWhereTheRowEnds) {
  const std::string path = "/home/u/" + std::string(90, 'p') + "/run.ico";
  struct Case {
    std::string text;
    std::size_t columns;
    std::vector<std::string> rows;
  } cases[] = {
      {"", 10, {}},
      {"fits", 10, {"fits"}},
      {"one two three", 10, {"one two", "three"}},
      // The blank just past a full row is a place to cut.
      {"full row next", 8, {"full row", "next"}},
      // The blanks at a cut go, on both sides.
      {"cut   here", 4, {"cut", "here"}},
      {"see " + path, 80, {"see", path.substr(0, 80), path.substr(80)}},
      // Characters are counted, not bytes; a byte that starts none counts as one.
      {"jürgen jürgen", 6, {"jürgen", "jürgen"}},
      {"ab\xff"
       "cd ef",
       5,
       {"ab\xff"
        "cd",
        "ef"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapIntoRows(c.text, c.columns), c.rows) << c.text;
}

TEST(WhatToFix, NamesTheFileAndLineBeingRead) {
  TestRig rig;
  // Items across Linux and DOS line ends, commas and a quoted item holding a line end.
  rig.WriteFile("A.INI", "one,two\r\nthree\n\"fo\r\nur\"\r\n\r\nsix");
  EXPECT_EQ(rig.platform.ReadingAt(), std::nullopt);
  rig.platform.OpenForReading("a.ini", 1);
  EXPECT_EQ(rig.platform.ReadingAt(), std::nullopt);  // opened, not read yet
  const int lines[] = {1, 1, 2, 3, 5, 6};
  for (const int line : lines) {
    rig.platform.ReadItem(1);
    const auto place = rig.platform.ReadingAt();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->line, line);
    EXPECT_EQ(place->name, "a.ini");
    EXPECT_EQ(place->host_path, rig.folder.path() / "A.INI");
  }
  // The same lines however the file is cut into pieces, a line end split between two included.
  for (std::size_t piece = 1; piece <= 8; ++piece) {
    Platform small(rig.machine, nullptr, piece);
    small.OpenForReading("a.ini", 1);
    for (const int line : lines) {
      small.ReadItem(1);
      EXPECT_EQ(small.ReadingAt()->line, line) << "pieces of " << piece;
    }
  }
  // The file read from last is the one named.
  rig.WriteFile("b.ico", "1,2");
  rig.platform.OpenForReading("b.ico", 2);
  rig.platform.ReadInteger(2);
  EXPECT_EQ(rig.platform.ReadingAt()->name, "b.ico");
  rig.platform.Close(2);
  EXPECT_EQ(rig.platform.ReadingAt()->name, "a.ini");

  const ReadingPlace place{"OS.INI", "/d/OS.INI", 4};
  const Failure plain(message::kSubscriptOutOfRange, Where::current());
  const Failure why(message::kOverflow, Where::current(), "'99999' is too big");
  const Failure names(message::kFileNotFound, Where::current(), "run.ico: File not found",
                      WhyKind::NamesFile);
  EXPECT_EQ(WhatToFix(plain, place), "OS.INI line 4: Subscript out of range (in /d/OS.INI)");
  EXPECT_EQ(WhatToFix(why, place), "OS.INI line 4: '99999' is too big (in /d/OS.INI)");
  EXPECT_EQ(WhatToFix(names, place), "run.ico: File not found");
  EXPECT_EQ(WhatToFix(why, std::nullopt), "'99999' is too big");
  EXPECT_EQ(WhatToFix(plain, std::nullopt), "");
}

TEST(WhatToFix, ReportWritesItAfterItsLineAndWarningsComeOnce) {
  TestRig rig;
  std::ostringstream err;
  Platform platform(rig.machine, &err);
  platform.SelectGraphicsScreen();
  platform.Warn("about grey");
  platform.Warn("about grey");
  platform.Warn("about blue");
  EXPECT_EQ(err.str(), "bevel: about grey\nbevel: about blue\n");
  err.str("");
  Failure failure(message::kFileNotFound, Where::current());
  try {
    platform.OpenForReading("C:\\PICS\\run.ico", 1);
  } catch (const Failure& caught) {
    failure = caught;
  }
  WriteFailureReport(platform, failure, err);
  EXPECT_EQ(err.str(), ReportLine(failure) +
                           "\nbevel: C:\\PICS\\run.ico: Path not found (looked for " +
                           (rig.folder.path() / "PICS" / "run.ico").string() + ")\n");
}

}  // namespace
}  // namespace bevel::platform
