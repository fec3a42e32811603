// Desktop icons, their highlight and the context menu, as a user meets them in the real binary.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;
namespace scheme = testing::scheme;

constexpr int kIconColour = 10;  // no role of the test scheme uses it

// Pixels of `colour` in the rectangle from (x1, y1) to (x2, y2), inclusive.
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

// The highlight number printed at the top-left text cells, in colour 4.
int NumberInk(const frontend::PngIndices& png) {
  return Count(png, 0, 0, 47, 31, 4);
}

std::string Group(int x, int y, const std::string& label, bool last = false) {
  return "pic\n" + std::to_string(x) + "\n" + std::to_string(y) + "\nprog.exe\n" + label + "\n" +
         (last ? "" : "-\n");
}

// A test desktop with two 33 x 33 icons, "Files" at (100, 100) and "Mail" at (300, 100).
class IconDesk : public ::testing::Test {
 protected:
  IconDesk() {
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    desk.Write("Desk.ini", Group(100, 100, "Files") + Group(300, 100, "Mail", true));
  }
  void Run(const std::string& script) {
    const Scenario::Result result = desk.Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  Scenario desk;
};

TEST_F(IconDesk, IconsAreDrawnBeforeTheTaskbar) {
  ASSERT_NO_FATAL_FAILURE(Run("wait 0.1\n"));
  const auto png = desk.Snapshot();
  EXPECT_EQ(png.At(100, 100), kIconColour);
  EXPECT_EQ(png.At(332, 132), kIconColour);
  EXPECT_EQ(png.At(333, 132), scheme::kBackground);
  EXPECT_GT(LabelInk(png, 100, 100, 5, scheme::kText), 0);
  EXPECT_GT(LabelInk(png, 300, 100, 4, scheme::kText), 0);
  EXPECT_EQ(png.At(300, 460), scheme::kForeground);
}

TEST_F(IconDesk, AClickHighlightsTheLabelForOneToTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(
      Run("click 110 110\nsnapshot lit0.png\nwait 1.9\nsnapshot lit1.png\nwait 0.3\n"
          "snapshot off.png\n"));
  for (const char* name : {"lit0.png", "lit1.png"}) {
    const auto png = desk.Snapshot(name);
    EXPECT_GT(LabelInk(png, 100, 100, 5, scheme::kTextHighlight), 0) << name;
    EXPECT_EQ(LabelInk(png, 100, 100, 5, scheme::kText), 0) << name;
    EXPECT_EQ(LabelInk(png, 300, 100, 4, scheme::kTextHighlight), 0) << name;
    EXPECT_GT(NumberInk(png), 0) << name;
  }
  const auto off = desk.Snapshot("off.png");
  EXPECT_EQ(LabelInk(off, 100, 100, 5, scheme::kTextHighlight), 0);
  EXPECT_GT(LabelInk(off, 100, 100, 5, scheme::kText), 0);
}

TEST_F(IconDesk, ASecondClickMeanwhileRebuildsTheDesktop) {
  // Within the highlight: the desktop is drawn anew, which tiles over the printed number.
  ASSERT_NO_FATAL_FAILURE(
      Run("click 110 110\nwait 1.5\nsnapshot lit.png\nclick 310 110\n"
          "wait 0.2\n"));
  EXPECT_GT(NumberInk(desk.Snapshot("lit.png")), 0);
  const auto rebuilt = desk.Snapshot();
  EXPECT_EQ(NumberInk(rebuilt), 0);
  EXPECT_EQ(LabelInk(rebuilt, 100, 100, 5, scheme::kTextHighlight), 0);
  EXPECT_EQ(LabelInk(rebuilt, 300, 100, 4, scheme::kTextHighlight), 0);
  EXPECT_EQ(rebuilt.At(100, 100), kIconColour);

  // After the highlight has ended, the same click is a new first click.
  ASSERT_NO_FATAL_FAILURE(Run("click 110 110\nwait 2.5\nclick 310 110\nsnapshot lit.png\n"));
  const auto again = desk.Snapshot("lit.png");
  EXPECT_GT(LabelInk(again, 300, 100, 4, scheme::kTextHighlight), 0);
  EXPECT_GT(Count(again, 0, 16, 47, 31, 4), 0);  // its number on the second text row
}

TEST_F(IconDesk, ClicksAwayFromIconsAndOnTheEdgesDoNothing) {
  // Icons that reach over the left column and top row, and over the right column and the rows
  // from 454 down, are not reached there.
  desk.Write("Desk.ini",
             Group(100, 100, "Files") + Group(-10, -10, "Edge") + Group(620, 430, "Low", true));
  ASSERT_NO_FATAL_FAILURE(
      Run("snapshot base.png\nclick 200 110\nclick 99 110\nclick 110 133\nclick 0 10\n"
          "click 10 0\nclick 639 440\nclick 630 454\nclick 0 10 right\nclick 10 0 right\n"
          "click 639 440 right\nclick 630 454 right\nclick 200 470 right\nwait 0.5\n"));
  EXPECT_TRUE(desk.Snapshot().indices == desk.Snapshot("base.png").indices);
  // One pixel further in, the same icons answer.
  ASSERT_NO_FATAL_FAILURE(Run("click 1 10\nwait 2.5\nclick 638 453\nwait 0.1\n"));
  EXPECT_GT(Count(desk.Snapshot(), 0, 16, 47, 31, 4), 0);  // the second highlight's number
}

TEST_F(IconDesk, MenuOpensNearTheEdgesAndClosesWithoutATrace) {
  ASSERT_NO_FATAL_FAILURE(
      Run("snapshot base.png\n"
          "click 600 300 right\nsnapshot corner.png\nclick 100 465\nsnapshot taskbar.png\n"
          "click 50 50\nsnapshot closed1.png\n"
          "move 200 400\npress right\nmove 200 470\nrelease right\nsnapshot low.png\n"
          "click 400 420\nsnapshot closed2.png\n"));
  const auto base = desk.Snapshot("base.png");
  // At x 600 and y 300: left edge at 500, top at 100, the far corner at the pointer.
  const auto corner = desk.Snapshot("corner.png");
  EXPECT_EQ(corner.At(500, 100), scheme::kBorder1);
  EXPECT_EQ(corner.At(600, 300), scheme::kBorder2);
  EXPECT_EQ(corner.At(550, 200), scheme::kForeground);
  EXPECT_EQ(corner.At(499, 200), scheme::kBackground);
  EXPECT_EQ(corner.At(550, 99), scheme::kBackground);
  EXPECT_EQ(Count(corner, 500, 100, 600, 300, scheme::kText), 0);  // no icon: no "Delete"
  // A left click on the taskbar leaves it open; one on the desktop outside closes it.
  EXPECT_TRUE(desk.Snapshot("taskbar.png").indices == corner.indices);
  EXPECT_TRUE(desk.Snapshot("closed1.png").indices == base.indices);
  // Pressed at (200, 400), released over the taskbar at y 470: opened there, moved up.
  const auto low = desk.Snapshot("low.png");
  EXPECT_EQ(low.At(200, 270), scheme::kBorder1);
  EXPECT_EQ(low.At(300, 470), scheme::kBorder2);
  EXPECT_EQ(low.At(250, 460), scheme::kForeground);
  EXPECT_EQ(low.At(199, 300), scheme::kBackground);
  EXPECT_TRUE(desk.Snapshot("closed2.png").indices == base.indices);
}

TEST_F(IconDesk, DeleteIsOfferedOnlyOverAnIcon) {
  ASSERT_NO_FATAL_FAILURE(
      Run("click 110 110 right\nsnapshot on.png\nclick 400 50 right\n"
          "click 400 50 right\nsnapshot away.png\nclick 450 150\n"
          "snapshot inside.png\n"));
  const auto on = desk.Snapshot("on.png");
  EXPECT_EQ(on.At(110, 110), scheme::kBorder1);
  EXPECT_GT(Count(on, 120, 120, 161, 127, scheme::kText), 0);
  // Opened again away from every icon: a plain box.
  const auto away = desk.Snapshot("away.png");
  EXPECT_EQ(away.At(400, 50), scheme::kBorder1);
  EXPECT_EQ(Count(away, 400, 50, 500, 250, scheme::kText), 0);
  // A left click inside the open menu leaves it standing.
  EXPECT_TRUE(desk.Snapshot("inside.png").indices == away.indices);
}

TEST(IconListScenario, FilesAsTheyComeFromUsers) {
  std::string groups_101;
  for (int i = 0; i < 101; ++i) groups_101 += Group(i * 5, 10, "L", i == 100);
  struct Case {
    const char* name;
    std::string list;  // empty: no list at all
    int status;
    const char* failure;
  } cases[] = {
      {"no list", "", 0, ""},
      {"an empty line after the last label", Group(100, 100, "Files", true) + "\n", 1,
       "File not found"},
      {"101 groups", groups_101, 1, "Subscript out of range"},
      {"half coordinates", "pic\n100.5\n101.5\nprog.exe\nFiles\n", 0, ""},
      // The part after the comma stands in for the separator line that is missing.
      {"a comma in a label", "pic\n100\n100\nprog.exe\nMy,Files\n" + Group(300, 100, "Mail", true),
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario desk;
    desk.Write("pic.ico", testing::SolidPicture(33, 33, kIconColour));
    if (!c.list.empty()) desk.Write("Desk.ini", c.list);
    const Scenario::Result result = desk.Run("wait 0.1\n");
    EXPECT_EQ(result.status, c.status) << result.err;
    if (*c.failure) {
      EXPECT_NE(result.err.find(c.failure), std::string::npos) << result.err;
    }
    const auto png = desk.Snapshot();
    const std::string name = c.name;
    if (name == "an empty line after the last label") {
      // The icon and its label were drawn; the taskbar never was.
      EXPECT_EQ(png.At(100, 100), kIconColour);
      EXPECT_GT(LabelInk(png, 100, 100, 5, scheme::kText), 0);
      EXPECT_NE(png.At(300, 460), scheme::kForeground);
    } else if (name == "half coordinates") {
      // 100.5 and 101.5 round to the even neighbours 100 and 102.
      EXPECT_EQ(png.At(100, 102), kIconColour);
      EXPECT_EQ(png.At(132, 134), kIconColour);
      EXPECT_EQ(png.At(100, 101), scheme::kBackground);
      EXPECT_EQ(png.At(99, 102), scheme::kBackground);
      EXPECT_EQ(png.At(133, 134), scheme::kBackground);
    } else if (name == "a comma in a label") {
      EXPECT_GT(LabelInk(png, 100, 100, 2, scheme::kText), 0);  // "MY"
      EXPECT_EQ(Count(png, 94, 144, 140, 151, scheme::kText), 0);
      EXPECT_EQ(png.At(300, 100), kIconColour);
      EXPECT_GT(LabelInk(png, 300, 100, 4, scheme::kText), 0);
    } else if (name == "no list") {
      EXPECT_EQ(png.At(100, 100), scheme::kBackground);
    }
  }
}

}  // namespace
}  // namespace bevel
