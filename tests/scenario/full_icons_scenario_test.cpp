// Desktop icons on the full desktop, as a user meets them in the real binary: a double click
// runs the icon's program and the desktop comes back, and a broken icon list or picture is named
// on standard error while the rest of the desktop is drawn.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;
namespace scheme = testing::scheme;

constexpr int kIconColour = 10;  // no role of the test scheme uses it

int Count(const frontend::PngIndices& png, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += png.At(x, y) == colour;
  return n;
}

// The label of an icon at (x, y), `chars` characters long, in `colour`.
int LabelInk(const frontend::PngIndices& png, int x, int y, int chars, int colour) {
  return Count(png, x - 20, y + 44, x - 20 + chars * 7 - 1, y + 51, colour);
}

std::string Group(const std::string& picture, int x, int y, const std::string& program,
                  const std::string& label, const std::string& line_end = "\n") {
  return picture + line_end + std::to_string(x) + line_end + std::to_string(y) + line_end +
         program + line_end + label + line_end + line_end;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A full desktop with "Files" at (100, 100), which says hello, and "Mail" at (300, 100).
class FullIconDesk : public ::testing::Test {
 protected:
  FullIconDesk() {
    desk.RecordCommands();
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini",
               Group("pic", 100, 100, "echo hello", "Files") + Group("pic", 300, 100, "", "Mail"));
  }
  void Run(const std::string& script) {
    const Scenario::Result result = desk.Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  Scenario desk{"MODE=FULL\n"};
};

// A double click is two clicks on one icon within half a second, wherever they fall in the
// clock's second; further apart they are two single clicks.
TEST_F(FullIconDesk, ADoubleClickIsTwoClicksWithinHalfASecondWhateverTheClockDoes) {
  const struct Case {
    const char* into_the_second;
    const char* apart;
    std::size_t runs;
  } cases[] = {
      {"0.05", "0.2", 1},  {"0.8", "0.2", 1}, {"0.95", "0.2", 1},
      {"0.95", "0.45", 1}, {"0.3", "0.6", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.apart) + " s apart from " + c.into_the_second + " s into a second");
    std::filesystem::remove(desk.path() / "commands.log");
    ASSERT_NO_FATAL_FAILURE(Run(std::string("clock 09:00:00\nwait ") + c.into_the_second +
                                "\nclick 110 110\nwait " + c.apart +
                                "\nclick 110 110\nwait 3\nkey enter\n"));
    EXPECT_EQ(desk.Commands().size(), c.runs);
  }
}

// What the user gives a running command stays with it: a click on the taskbar while the command
// runs does nothing once the desktop is back.
TEST_F(FullIconDesk, ClicksMadeWhileACommandRunsAreDroppedWhenTheDesktopComesBack) {
  desk.Write("Desk.ini", Group("pic", 100, 100, "sleep 2", "Nap"));
  ASSERT_NO_FATAL_FAILURE(
      Run("wait 0.2\nsnapshot before.png\nclick 110 110\nclick 110 110\n"
          "wait 0.5\nclick 200 465\nclick 300 465\nwait 3\n"
          "snapshot after.png\n"));
  EXPECT_EQ(desk.Commands(), std::vector<std::string>{"sleep 2"});
  // All but the clock box, whose time has moved on.
  const auto before = desk.Snapshot("before.png");
  const auto after = desk.Snapshot("after.png");
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      changed += (x < 542 || y < 459) && after.At(x, y) != before.At(x, y);
  EXPECT_EQ(changed, 0) << "the Control Panel or Shutdown acted";
}

TEST_F(FullIconDesk, ADoubleClickRunsTheProgramAndTheDesktopComesBackAsItWas) {
  // The wait passes in real time only while the command runs, so it is long enough however
  // slow the machine, and costs little.
  ASSERT_NO_FATAL_FAILURE(Run(
      "wait 0.2\nsnapshot before.png\nclick 110 110\nclick 110 110\nwait 5\nsnapshot output.txt\n"
      "key enter\nsnapshot after.png\n"));
  EXPECT_EQ(desk.Commands(), std::vector<std::string>{"echo hello"});
  const std::string output = desk.Read("output.txt");
  EXPECT_EQ(output.rfind("hello", 0), 0U) << output;
  EXPECT_NE(output.find("Press any key to return to the desktop"), std::string::npos) << output;
  const auto before = desk.Snapshot("before.png");
  const auto after = desk.Snapshot("after.png");
  EXPECT_TRUE(after.indices == before.indices);
  ASSERT_EQ(after.palette.size(), before.palette.size());
  for (std::size_t i = 0; i < before.palette.size(); ++i) {
    const frontend::Rgb8 a = after.palette[i], b = before.palette[i];
    EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << "entry " << i;
  }
  EXPECT_GT(LabelInk(after, 100, 100, 5, scheme::kText), 0) << "the highlight is gone";
}

TEST_F(FullIconDesk, SingleClicksRunNothing) {
  // Lit, ended by a click away, lit again, moved to Mail and back, left to end by itself, and
  // then a press held a while: each a first click. Mail's own double click has no program.
  ASSERT_NO_FATAL_FAILURE(
      Run("click 110 110\nclick 400 300\nsnapshot away.png\nclick 110 110\nclick 310 110\n"
          "snapshot moved.png\nclick 110 110\nwait 2.5\nmove 110 110\npress left\nwait 0.5\n"
          "release left\nwait 2.5\nclick 310 110\nclick 310 110\nwait 0.2\n"));
  EXPECT_EQ(desk.Commands(), std::vector<std::string>{});
  const auto away = desk.Snapshot("away.png");
  EXPECT_EQ(LabelInk(away, 100, 100, 5, scheme::kTextHighlight), 0);
  const auto moved = desk.Snapshot("moved.png");
  EXPECT_EQ(LabelInk(moved, 100, 100, 5, scheme::kTextHighlight), 0);
  EXPECT_GT(LabelInk(moved, 300, 100, 4, scheme::kTextHighlight), 0);
}

TEST(FullIconScenario, NoNumberAndNoDragingAreWrittenOnTheFullDesktop) {
  const std::string script =
      "click 110 110\nsnapshot lit.txt\nsnapshot lit.png\nwait 2.5\nmove 110 110\npress left\n"
      "move 140 150\nmove 200 200\nrelease left\nwait 1.5\nsnapshot drag.txt\n";
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full desktop" : "classic desktop");
    Scenario desk(full ? "MODE=FULL\n" : "");
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini", "pic\n100\n100\n\nFiles\n");  // no separator after the last
    const Scenario::Result result = desk.Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_GT(LabelInk(desk.Snapshot("lit.png"), 100, 100, 5, scheme::kTextHighlight), 0);
    const std::string lit = desk.Read("lit.txt"), drag = desk.Read("drag.txt");
    if (full) {
      EXPECT_EQ(lit.find_first_not_of('\n'), std::string::npos) << lit;
      EXPECT_EQ(drag.find_first_not_of('\n'), std::string::npos) << drag;
    } else {
      // The classic desktop writes them, so the snapshots would show them.
      EXPECT_NE(lit.find("12"), std::string::npos) << lit;
      EXPECT_NE(drag.find("draging"), std::string::npos) << drag;
    }
  }
}

TEST(FullIconScenario, BrokenPicturesAreFramesAndTheRestOfTheDesktopIsDrawn) {
  const std::string crlf = "\r\n";
  Scenario full("MODE=FULL\n"), classic;
  for (Scenario* desk : {&full, &classic}) {
    desk->Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk->Write("short.ico", "32,32\r\n4,4,4");
    desk->Write("Desk.ini", Group("gone", 100, 100, "true", "Gone", crlf) +
                                Group("short", 200, 100, "", "Short", crlf) +
                                Group("pic", 300, 100, "", "Good", crlf));
  }
  full.RecordCommands();
  // The frame answers clicks as the icon would.
  const Scenario::Result result = full.Run(
      "wait 0.2\nsnapshot desk.png\nclick 110 110\n"
      "click 132 132\nwait 0.2\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(full.Commands(), std::vector<std::string>{"true"});
  const std::string folder = full.path().string();
  for (const std::string& warning :
       {"bevel: C:\\Desk.ini entry 1 ('Gone'): gone.ico: File not found (looked for " + folder +
            "/gone.ico); a frame stands in for its picture\n",
        "bevel: C:\\Desk.ini entry 2 ('Short'): short.ico line 2: the file ends too soon: one "
        "more item is needed (in " +
            folder + "/short.ico); a frame stands in for its picture\n"})
    EXPECT_EQ(Occurrences(result.err, warning), 1U) << result.err;

  const auto png = full.Snapshot("desk.png");
  for (const int x : {100, 200}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Count(png, x, 100, x + 32, 100, scheme::kText), 33);
    EXPECT_EQ(Count(png, x, 132, x + 32, 132, scheme::kText), 33);
    EXPECT_EQ(Count(png, x, 100, x, 132, scheme::kText), 33);
    EXPECT_EQ(Count(png, x + 32, 100, x + 32, 132, scheme::kText), 33);
    EXPECT_EQ(Count(png, x + 1, 101, x + 31, 131, scheme::kBackground), 31 * 31);
  }
  EXPECT_EQ(Count(png, 300, 100, 332, 132, kIconColour), 33 * 33);
  EXPECT_GT(LabelInk(png, 100, 100, 4, scheme::kText), 0);
  EXPECT_GT(LabelInk(png, 200, 100, 5, scheme::kText), 0);
  EXPECT_GT(LabelInk(png, 300, 100, 4, scheme::kText), 0);
  EXPECT_EQ(png.At(300, 460), scheme::kForeground);

  // The classic desktop still ends at the first missing picture.
  const Scenario::Result ended = classic.Run("wait 0.2\n");
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find("File not found"), std::string::npos) << ended.err;
}

TEST(FullIconScenario, AListThatCannotBeReadIsNamedOnceAndTheDesktopHasNoIcons) {
  struct Case {
    const char* name;
    std::string why;
  } cases[] = {
      {"a folder", "a folder, not a file"},
      {"a named pipe", "a named pipe, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen saver rebuilds the desktop every few seconds, reading the list each time.
    Scenario desk("MODE=FULL\nSCREENSAVER=true\nSCRTIMEOUT=2\n");
    desk.RecordCommands();
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    const auto list = desk.path() / "Desk.ini";
    if (std::string(c.name) == "a folder")
      std::filesystem::create_directory(list);
    else
      ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    const Scenario::Result result = desk.Run("wait 12\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_GE(desk.Commands().size(), 2U) << "the desktop was not rebuilt";
    EXPECT_EQ(Occurrences(result.err, "bevel: cannot read 'C:\\Desk.ini' (" + list.string() +
                                          "): " + c.why + "; the desktop shows no icons\n"),
              1U)
        << result.err;
    const auto png = desk.Snapshot();
    EXPECT_EQ(Count(png, 0, 0, 639, 453, kIconColour), 0);
    EXPECT_EQ(png.At(300, 460), scheme::kForeground);
  }
}

}  // namespace
}  // namespace bevel
