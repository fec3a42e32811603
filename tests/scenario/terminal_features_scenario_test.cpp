// What a user expects of the terminal, in the real binary driven by a script: pastes into a
// program and into the Run field, a selection made with the mouse pasted back, paging back
// through what scrolled off, and the cursor's look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_font.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

constexpr const char* kFull = "MODE=FULL\n";
// Runs a line from the full desktop's Run dialog.
std::string RunLine(const std::string& line) {
  return "wait 0.5\nclick 20 465\nwait 0.3\ntype " + line + "\nkey enter\nwait 0.8\n";
}

// The rows of a .txt snapshot.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return rows;
}

TEST(TerminalFeaturesScenario, APasteReachesTheProgramCleanedAndBracketedWhenItAsks) {
  Scenario desk(kFull);
  desk.Write("paste.sh",
             "stty raw -echo\n"
             "dd bs=1 count=5 2>/dev/null | od -An -tx1 | tr -d '\\n' > plain.txt\n"
             "printf '\\033[?2004h'\n"
             "dd bs=1 count=19 2>/dev/null | od -An -tx1 | tr -d '\\n' > bracketed.txt\n"
             "stty sane\n");
  const Scenario::Result result = desk.Run(RunLine("sh paste.sh") +
                                           "paste a\\eb\\tc\\n\nwait 0.5\npaste x\\e[201~\\n\n"
                                           "wait 0.5\nkey enter\n");
  ASSERT_EQ(result.status, 0) << result.err;
  // The ESC goes, the tab stays, the line end is Enter's CR.
  EXPECT_EQ(desk.Read("plain.txt"), " 61 62 09 63 0d");
  // ESC [200~ x [201~ CR ESC [201~: the pasted ESC cannot end the paste.
  EXPECT_EQ(desk.Read("bracketed.txt"),
            " 1b 5b 32 30 30 7e 78 5b 32 30 31 7e 0d 1b 5b 32 30 31 7e");
}

TEST(TerminalFeaturesScenario, TheRunFieldTakesAPasteAsOneLine) {
  Scenario desk(kFull);
  const Scenario::Result result = desk.Run(
      "wait 0.5\nclick 20 465\nwait 0.3\n"
      "paste echo pasted > out.txt\\necho \\e[1mtoo >> out.txt\\n\n"
      "key enter\nwait 1\nkey space\nwait 0.5\n");
  ASSERT_EQ(result.status, 0) << result.err;
  // Its line ends are blanks: one command, the ESC gone.
  EXPECT_EQ(desk.Read("out.txt"), "pasted echo [1mtoo\n");
}

// A drag over the text screen selects, and a middle click pastes it; a double click selects a
// word, and Shift+Insert pastes it. With the program asking for the mouse, Shift still selects.
TEST(TerminalFeaturesScenario, WhatTheMouseSelectsIsPastedBack) {
  Scenario desk(kFull);
  desk.Write("pick.sh",
             "echo 'pick these words'\n"
             "stty -echo\n"
             "read first; read second\n"
             "printf '\\033[?1000h'\n"
             "read third\n"
             "printf '\\033[?1000l'\n"
             "echo \"$first|$second|$third\" > got.txt\n");
  // Row 0 is "pick these words"; a cell is 8 by 19.2 pixels: "these" is columns 5 to 9.
  const Scenario::Result result =
      desk.Run(RunLine("sh pick.sh") +
               "move 42 9\npress left\nmove 60 9\nmove 77 9\nrelease left\nclick 300 300 middle\n"
               "key enter\nwait 0.3\n"
               "click 95 9\nclick 95 9\nkey shift+ins\nkey enter\nwait 0.5\n"
               "move 2 9\npress shift+left\nmove 30 9\nrelease left\nkey shift+ins\nkey enter\n"
               "wait 0.5\nkey space\nwait 0.5\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("got.txt"), "these|words|pick\n");
}

TEST(TerminalFeaturesScenario, ShiftPageUpShowsWhatScrolledOffAndAKeyComesBack) {
  Scenario desk(kFull);
  desk.Write("long.sh", "seq 1 100\nstty -echo\nread answer\n");
  const Scenario::Result result =
      desk.Run(RunLine("sh long.sh") +
               "snapshot live.txt\nkey shift+pgup\nsnapshot back.txt\nkey shift+pgup\nwheel down\n"
               "snapshot wheel.txt\nkey x\nsnapshot again.txt\nkey enter\nwait 0.5\nkey space\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> live = Rows(desk.Read("live.txt"));
  ASSERT_EQ(live.size(), 25u);
  EXPECT_EQ(live[0], "77");  // 1 to 76 scrolled off
  EXPECT_EQ(live[23], "100");
  const std::vector<std::string> back = Rows(desk.Read("back.txt"));
  ASSERT_EQ(back.size(), 25u);
  EXPECT_EQ(back[0], "52");
  EXPECT_EQ(back[24], "76");
  EXPECT_EQ(Rows(desk.Read("wheel.txt"))[0], "30") << "two pages back, then 3 lines forward";
  EXPECT_EQ(desk.Read("again.txt"), desk.Read("live.txt"));
}

// The pixels of the cursor's cell in a snapshot of the text screen: the block the cell reversed,
// the underline the VGA's two rows, the bar the two left columns.
TEST(TerminalFeaturesScenario, TheCursorTakesTheShapeTheProgramAsksFor) {
  Scenario desk(kFull);
  desk.Write("shapes.sh",
             "stty -echo\n"
             "printf 'ab\\033[2 q'; read a\n"
             "printf '\\033[4 q'; read b\n"
             "printf '\\033[6 q'; read c\n");
  const Scenario::Result result =
      desk.Run(RunLine("sh shapes.sh") +
               "snapshot block.png\nkey enter\nwait 0.4\nsnapshot underline.png\nkey enter\n"
               "wait 0.4\nsnapshot bar.png\nkey enter\nwait 0.5\nkey space\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const struct Shape {
    const char* snapshot;
    bool (*lit)(int x, int y);
  } shapes[] = {
      {"block.png", [](int, int) { return true; }},
      {"underline.png", [](int, int y) { return y == 13 || y == 14; }},
      {"bar.png", [](int x, int) { return x < 2; }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.snapshot);
    const auto png = desk.Snapshot(shape.snapshot);
    ASSERT_EQ(png.height, 400);
    // The cursor stands on the blank after "ab": cell 2 of row 0, light grey on black.
    for (int y = 0; y < console::kCharHeight; ++y)
      for (int x = 0; x < console::kCharWidth; ++x)
        ASSERT_EQ(png.At(2 * console::kCharWidth + x, y), shape.lit(x, y) ? 7 : 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace bevel
