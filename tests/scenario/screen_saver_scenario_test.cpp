// The screen saver as a user meets it with the real binary: when the idle count reaches the
// timeout, what runs on the screen meanwhile, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "console/vga_dac.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

using testing::ShowsStandardColour;

bool AllBlack(const PngIndices& png) {
  return std::all_of(png.palette.begin(), png.palette.begin() + 16, [](const frontend::Rgb8& c) {
    return c.red == 0 && c.green == 0 && c.blue == 0;
  });
}

std::string SaverPath() {
  return (std::filesystem::path(BEVEL_BINARY).parent_path() / "bevel-saver").string();
}

// How many times the saver (a command that only logs) ran in a script, for a timeout setting.
TEST(ScreenSaverScenario, RunsWhenTheIdleCountWrittenAsTextEqualsTheTimeout) {
  struct Case {
    const char* timeout_item;
    const char* script;
    std::size_t runs;
  };
  const Case cases[] = {
      // At rest: due at the fifth counted second, not before.
      {"SCRTIMEOUT=5", "wait 4.8\n", 0},
      {"SCRTIMEOUT=5", "wait 5.3\n", 1},
      // The item rules drop trailing blanks, so this is the text 5 as well.
      {"SCRTIMEOUT=5   ", "wait 5.3\n", 1},
      // One pixel of movement between counted seconds starts the count again.
      {"SCRTIMEOUT=5", "wait 3.5\nmove 320 239\nwait 4.3\n", 0},
      {"SCRTIMEOUT=5", "wait 3.5\nmove 320 239\nwait 4.8\n", 1},
      // Clicks and keys are not movement.
      {"SCRTIMEOUT=5", "wait 3.5\nclick 319 239\nwait 1.8\n", 1},
      {"SCRTIMEOUT=5", "wait 3.5\nkey a\nwait 1.8\n", 1},
      // Texts no count is ever written as.
      {"SCRTIMEOUT=05", "wait 12\n", 0},
      {"SCRTIMEOUT=+5", "wait 12\n", 0},
      {"SCRTIMEOUT=5.0", "wait 12\n", 0},
      {"SCRTIMEOUT=5 0", "wait 12\n", 0},
      {"SCRTIMEOUT= 5", "wait 12\n", 0},
      {"SCRTIMEOUT=", "wait 12\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.timeout_item + "' with script: " + c.script);
    Scenario desk(std::string("SCREENSAVER=true\n") + c.timeout_item + "\n");
    desk.RecordCommands();
    const Scenario::Result result = desk.Run(c.script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Commands().size(), c.runs);
    // Whether or not it ran, the run ends on the desktop in its standard colours.
    const PngIndices end = desk.Snapshot();
    EXPECT_EQ(end.At(100, 100), scheme::kBackground);
    EXPECT_TRUE(ShowsStandardColour(end, scheme::kBackground));
  }
}

// On the full desktop any input starts the idle count again, so a user who clicks and types
// without moving the pointer is never interrupted.
TEST(ScreenSaverScenario, OnTheFullDesktopAnyInputKeepsTheSaverAway) {
  const struct Case {
    const char* what;
    std::string script;
    std::size_t runs;
  } cases[] = {
      {"at rest", "wait 3.5\n", 1},
      {"a click every 2 s",
       "wait 1\nclick 319 239\nwait 2\nclick 319 239\nwait 2\n"
       "click 319 239\nwait 2\n",
       0},
      {"a key every 2 s", "wait 2\nkey a\nwait 2\nkey b\nwait 2\n", 0},
      {"the Run dialog typed in without a move",
       "wait 2\nclick 20 465\nwait 2\ntype xy\nwait 2\nkey esc\nwait 2\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk("MODE=FULL\nSCREENSAVER=true\nSCRTIMEOUT=3\n");
    desk.RecordCommands();
    const Scenario::Result result = desk.Run(c.script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Commands().size(), c.runs);
  }
}

TEST(ScreenSaverScenario, ASaverRunTakesNoVirtualTimeFromTheWaitItFallsIn) {
  // Due at 5 s, then 1.7 s of fade each way and 5 s more: two runs in 20 s, however the 20 s are
  // cut into waits. The saver takes real time, which must not show in virtual time.
  std::string one_second_waits;
  for (int i = 0; i < 20; ++i) one_second_waits += "wait 1\n";
  const std::string scripts[] = {"wait 20\n", "wait 10\nwait 10\n", one_second_waits, "wait 20\n"};
  std::string first_end;
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    Scenario desk("SCREENSAVER=sh saver.sh\nSCRTIMEOUT=5\n");
    desk.Write("saver.sh", "echo run >> runs.log\nsleep 0.2\n");
    const Scenario::Result result = desk.Run(script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Read("runs.log"), "run\nrun\n");
    // The same picture each time, the clock included, byte for byte.
    const std::string end = desk.Read("end.png");
    if (first_end.empty()) first_end = end;
    EXPECT_TRUE(end == first_end) << "the snapshot differs from the first script's";
  }
}

TEST(ScreenSaverScenario, TimeoutZeroRunsTheSaverAtOnceAfterEveryRebuild) {
  // The third run takes the settings file away, so the rebuild after it ends the program. The
  // script is empty: had the shell waited for input even once, the run would have ended there.
  Scenario desk("SCREENSAVER=sh count.sh\nSCRTIMEOUT=0\n");
  desk.Write("count.sh",
             "echo run >> runs.log\n"
             "[ \"$(wc -l < runs.log)\" -ge 3 ] && mv OS.INI gone.ini\n"
             "exit 0\n");
  const Scenario::Result result = desk.Run("");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("File not found"), std::string::npos) << result.err;
  EXPECT_EQ(desk.Read("runs.log"), "run\nrun\nrun\n");
}

TEST(ScreenSaverScenario, OurSaverShowsInColourAndAMouseMoveEndsIt) {
  Scenario desk("SCREENSAVER=sh saver.sh\nSCRTIMEOUT=2\n");
  desk.Write("saver.sh", "exec " + testing::ShellQuote(SaverPath()) + "\n");
  // Due after two seconds; the fade takes 1.7 s, the rest of the first wait and the second pass
  // in real time while the saver draws. The last wait passes in real time while the saver is
  // still ending, or on the rebuilt desktop once it has gone: shorter than the timeout either way.
  const Scenario::Result result = desk.Run(
      "wait 4\nwait 0.5\nsnapshot saver.png\nsnapshot saver.txt\n"
      "move 100 100\nwait 1\nsnapshot back.png\n");
  ASSERT_EQ(result.status, 0) << result.err;

  // On the text screen, in the standard colours, although the colour table was faded to black.
  const PngIndices saver = desk.Snapshot("saver.png");
  EXPECT_EQ(saver.height, 400);
  for (int index = 1; index < 16; ++index)
    EXPECT_TRUE(ShowsStandardColour(saver, index)) << "palette entry " << index;
  const auto lit = std::count_if(saver.indices.begin(), saver.indices.end(),
                                 [](std::uint8_t i) { return i != 0; });
  EXPECT_GT(lit, 200);  // stars and the name, not a blank screen
  EXPECT_NE(desk.Read("saver.txt").find("B E V E L"), std::string::npos);

  // The move ended it at once (otherwise the second wait would still have found it running):
  // the colours faded back and the desktop was built again.
  const PngIndices back = desk.Snapshot("back.png");
  ASSERT_EQ(back.height, 480);
  EXPECT_EQ(back.At(100, 100), scheme::kBackground);
  EXPECT_EQ(back.At(300, 460), scheme::kForeground);
  for (int index : {scheme::kBackground, scheme::kForeground})
    EXPECT_TRUE(ShowsStandardColour(back, index)) << "palette entry " << index;
}

TEST(ScreenSaverScenario, EmptySaverCommandGivesThePromptOnTheFadedScreen) {
  // The wait after "exit" is real time when the prompt is still there to take it and virtual time
  // when the prompt has already gone; either way it stays shorter than the timeout, so the rebuilt
  // desktop never reaches a second saver before its snapshot.
  Scenario desk("SCRTIMEOUT=3\n");
  desk.RecordCommands();
  const Scenario::Result result = desk.Run(
      "wait 6\ntype echo hi\nkey enter\nwait 0.3\nsnapshot prompt.txt\nsnapshot prompt.png\n"
      "type exit\nkey enter\nwait 1.5\nsnapshot back.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Commands(), std::vector<std::string>{"<prompt>"});
  // The prompt writes on the graphics screen, whose colours are all black now.
  EXPECT_NE(desk.Read("prompt.txt").find("\nhi\n"), std::string::npos) << desk.Read("prompt.txt");
  const PngIndices prompt = desk.Snapshot("prompt.png");
  EXPECT_EQ(prompt.height, 480);
  EXPECT_TRUE(AllBlack(prompt));
  // Leaving it fades the colours back.
  const PngIndices back = desk.Snapshot("back.png");
  EXPECT_EQ(back.At(100, 100), scheme::kBackground);
  EXPECT_TRUE(ShowsStandardColour(back, scheme::kBackground));
}

}  // namespace
}  // namespace bevel
