// The desktop picture and the desktop loop as the real binary shows them: the build, the clock
// across the day, missing pictures, the same run giving the same picture, and the mouse on the
// taskbar and on the edges of the desktop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/pixel_font.hpp"
#include "support/clock_box.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

// The pixels that differ between two snapshots, and the rectangle around them.
struct Difference {
  int count = 0;
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
  bool Within(int left, int top, int right, int bottom) const {
    return count == 0 || (x1 >= left && y1 >= top && x2 <= right && y2 <= bottom);
  }
};
Difference Compare(const PngIndices& a, const PngIndices& b) {
  Difference d;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      ++d.count;
      d.x1 = std::min(d.x1, x), d.y1 = std::min(d.y1, y);
      d.x2 = std::max(d.x2, x), d.y2 = std::max(d.y2, y);
    }
  }
  return d;
}
std::ostream& operator<<(std::ostream& out, const Difference& d) {
  return out << d.count << " pixels differ in (" << d.x1 << ", " << d.y1 << ") to (" << d.x2 << ", "
             << d.y2 << ")";
}

// The clock's erase box, 552..633 x 459..474.
std::vector<std::uint8_t> ClockBox(const PngIndices& png) {
  std::vector<std::uint8_t> box;
  for (int y = 459; y <= 474; ++y)
    for (int x = 552; x <= 633; ++x) box.push_back(png.At(x, y));
  return box;
}
using testing::ExpectedClockBox;

// The default desktop of the repository copied over the test desktop, when it exists yet.
bool UseDefaultDesktop(const Scenario& desk) {
  const std::filesystem::path assets = std::filesystem::path(BEVEL_SOURCE_DIR) / "assets";
  if (!std::filesystem::exists(assets / "OS.INI")) return false;
  for (const auto& entry : std::filesystem::directory_iterator(assets))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), desk.path() / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  return true;
}

TEST(DesktopScenario, BuildsTheWholeDesktop) {
  Scenario desk;
  const Scenario::Result result = desk.Run("wait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto png = desk.Snapshot();
  ASSERT_EQ(png.width, 640);
  EXPECT_EQ(png.At(100, 100), scheme::kBackground);
  EXPECT_EQ(png.At(638, 100), scheme::kBackground);
  EXPECT_EQ(png.At(639, 100), 0);                      // the tiling never reaches the last column
  EXPECT_EQ(png.At(300, 460), scheme::kForeground);    // taskbar face
  EXPECT_EQ(png.At(1, 460), scheme::kBorderLight1);    // its light left edge
  EXPECT_EQ(png.At(639, 470), scheme::kBorderLight2);  // its right edge
  EXPECT_EQ(png.At(10, 466), scheme::kIcon);           // the Run icon
  EXPECT_EQ(png.At(540, 460), scheme::kBorder2);       // the clock box's sunken edge
}

TEST(DesktopScenario, ClockFormsAcrossTheDay) {
  struct Case {
    const char* clock;
    const char* script;
    const char* shown;
    int x;
  } cases[] = {
      {"00:00:00", "wait 1\n", "12:00 AM", 562},
      {"12:30:00", "wait 1\n", "12:30 PM", 562},
      {"23:59:00", "wait 1\n", "11:59 PM", 562},
      {"09:05:00", "click 580 465\nwait 1\n", "12-22-2026", 555},
      // Back from the longer date: nothing of it may remain.
      {"09:05:00", "click 580 465\nwait 1\nclick 541 458\nwait 1\n", "9:05 AM", 562},
      // Released away from the box the press does nothing.
      {"09:05:00", "move 634 475\npress left\nmove 635 475\nrelease left\nwait 1\n", "9:05 AM",
       562},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + " " + c.script);
    Scenario desk;
    const Scenario::Result result = desk.Run(c.script, std::string(c.clock) + " 12-22-2026");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ClockBox(desk.Snapshot()), ExpectedClockBox(c.shown, c.x));
  }
}

TEST(DesktopScenario, ClockChangesAtTheMinuteAndOnlyThen) {
  Scenario desk;
  std::string script = "wait 0.5\nsnapshot s0.png\n";
  for (int s = 1; s <= 61; ++s) script += "wait 1\nsnapshot s" + std::to_string(s) + ".png\n";
  const Scenario::Result result = desk.Run(script, "09:05:59 12-22-2026");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ClockBox(desk.Snapshot("s0.png")), ExpectedClockBox("9:05 AM", 562));
  const auto minute = ClockBox(desk.Snapshot("s1.png"));
  EXPECT_EQ(minute, ExpectedClockBox("9:06 AM", 562));
  for (int s = 2; s <= 60; ++s)
    EXPECT_EQ(ClockBox(desk.Snapshot("s" + std::to_string(s) + ".png")), minute) << "second " << s;
  EXPECT_EQ(ClockBox(desk.Snapshot("s61.png")), ExpectedClockBox("9:07 AM", 562));
}

TEST(DesktopScenario, MissingPictureEndsStartUp) {
  for (const char* picture :
       {"run.ico", "Programs.ico", "ctrlpanl.ico", "shutdwn.ico", "bg8.ico"}) {
    SCOPED_TRACE(picture);
    Scenario desk;
    UseDefaultDesktop(desk);
    std::filesystem::remove(desk.path() / picture);
    const Scenario::Result result = desk.Run("wait 1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("File not found"), std::string::npos) << result.err;
  }
}

TEST(DesktopScenario, FilesThatAreNotFilesEndStartUpWithAReportNotAHang) {
  struct Case {
    const char* name;
    const char* kind;  // what the line on standard error calls it
    void (*plant)(const std::filesystem::path&);
  } cases[] = {
      {"run.ico", "a character device, not a regular file",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
      {"OS.INI", "a named pipe, not a regular file",
       [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); }},
      {"bg8.ico", "a folder, not a file",
       [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario desk;
    std::filesystem::remove(desk.path() / c.name);
    c.plant(desk.path() / c.name);
    const Scenario::Result result = desk.Run("wait 1\n");
    EXPECT_EQ(result.status, 1);
    const std::string line = "bevel: cannot read '" + std::string(c.name) + "' (" +
                             (desk.path() / c.name).string() + "): " + c.kind + "\n";
    // The report as it always stands, then the line that says what to fix.
    const std::size_t report = result.err.find("File not found in module BEVEL");
    ASSERT_NE(report, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\n" + line, report), std::string::npos) << result.err;
  }
}

TEST(DesktopScenario, SameScriptSamePicture) {
  const std::string script =
      "wait 2\nclick 580 465\nwait 1\nsnapshot date.png\nclick 20 465\ntype notes\n"
      "snapshot dialog.png\nkey esc\nclick 300 200 right\nwait 1\n";
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    Scenario desk;
    const bool on_default = UseDefaultDesktop(desk);
    if (run == 0) std::cout << "on the " << (on_default ? "default" : "test") << " desktop\n";
    const Scenario::Result result = desk.Run(script, "10:59:58 12-22-2026");
    ASSERT_EQ(result.status, 0) << result.err;
    runs.push_back(desk.Read("date.png") + desk.Read("dialog.png") + desk.Read("end.png"));
  }
  EXPECT_GT(runs[0].size(), 1000u);
  EXPECT_TRUE(runs[0] == runs[1]);
}

TEST(DesktopScenario, RunReleasedElsewhereOnlyRedrawsTheButton) {
  Scenario desk;
  const Scenario::Result result = desk.Run(
      "wait 1\nsnapshot before.png\nmove 20 465\npress left\nmove 100 300\nwait 0.1\n"
      "snapshot held.png\nrelease left\nwait 1\nsnapshot after.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto before = desk.Snapshot("before.png");
  const Difference held = Compare(before, desk.Snapshot("held.png"));
  EXPECT_GT(held.count, 0);
  EXPECT_TRUE(held.Within(3, 457, 53, 477)) << held;
  EXPECT_EQ(Compare(before, desk.Snapshot("after.png")).count, 0);
}

TEST(DesktopScenario, RunReleasedOverShutdownOrClockActsThereInTheSamePass) {
  {
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run("move 20 465\npress left\nmove 300 465\nrelease left\nwait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Commands(), std::vector<std::string>{"<prompt>"});
  }
  {
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run("move 20 465\npress left\nmove 580 465\nrelease left\nwait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ClockBox(desk.Snapshot()), ExpectedClockBox("12-22-2026", 555));
    EXPECT_TRUE(desk.Commands().empty());
  }
}

TEST(DesktopScenario, HoldingRunStopsTheClockAndTheIdleCount) {
  Scenario desk;
  const Scenario::Result result = desk.Run(
      "wait 1\nsnapshot before.png\nmove 20 465\npress left\nwait 70\nsnapshot held.png\n"
      "move 100 300\nrelease left\nwait 1\nsnapshot after.png\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ClockBox(desk.Snapshot("held.png")), ClockBox(desk.Snapshot("before.png")));
  EXPECT_EQ(ClockBox(desk.Snapshot("after.png")), ExpectedClockBox("9:06 AM", 562));

  // The same holds for any wait for a release; on the clock box it ends in place, so no movement
  // resets the count. Twenty held seconds count as one idle second at most: a six-second saver
  // has not started two seconds after the release, while the same time without the hold starts it.
  for (const bool hold : {true, false}) {
    SCOPED_TRACE(hold ? "held" : "not held");
    Scenario idle("SCREENSAVER=saver.com\nSCRTIMEOUT=6\n");
    idle.RecordCommands();
    const std::string middle = hold ? "press left\nwait 20\nrelease left\n" : "wait 20\n";
    const Scenario::Result run = idle.Run("move 580 465\n" + middle + "wait 2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(idle.Commands().empty(), hold);
  }
}

// Presses that no area takes: left ones on Programs, Control Panel and between the buttons,
// right ones outside the desktop area. A right press just inside it opens the menu.
TEST(DesktopScenario, PressesOutsideTheAreasChangeNothing) {
  struct Case {
    const char* press;
    bool changes;
  } cases[] = {
      {"move 100 465\npress left\nwait 1\nsnapshot held.png\nrelease left", false},
      {"move 200 465\npress left\nwait 1\nsnapshot held.png\nrelease left", false},
      {"click 54 465", false},
      {"click 450 465", false},
      {"click 300 465 right", false},
      {"click 20 465 right", false},
      {"click 300 454 right", false},
      {"click 0 200 right", false},
      {"click 639 200 right", false},
      {"click 300 0 right", false},
      {"click 1 1 right", true},
      {"click 638 453 right", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Scenario desk;
    const Scenario::Result result =
        desk.Run("wait 1\nsnapshot before.png\n" + std::string(c.press) + "\nwait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto before = desk.Snapshot("before.png");
    const Difference after = Compare(before, desk.Snapshot());
    EXPECT_EQ(after.count > 0, c.changes) << after;
    if (desk.Exists("held.png")) {
      EXPECT_EQ(Compare(before, desk.Snapshot("held.png")).count, 0);
    }
  }
}

}  // namespace
}  // namespace bevel
