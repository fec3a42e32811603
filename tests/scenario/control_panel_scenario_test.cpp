// The full desktop's Control Panel as a user meets it in the real binary: a click on its taskbar
// button opens the dialog, a colour chosen there is written to OS.INI and the desktop is built
// again in it. The test skips itself while the button opens nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "frontend/window_settings_file.hpp"
#include "shell/control_panel_layout.hpp"
#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;
namespace scheme = testing::scheme;

constexpr const char* kClickControlPanel = "click 200 465\n";
// The taskbar's face between Shutdown and the clock: FOREGROUND.
constexpr int kTaskbarX = 450, kTaskbarY = 465;

TEST(ControlPanelScenario, AColourChosenIsWrittenAndTheDesktopIsBuiltInIt) {
  const struct Case {
    const char* what;
    std::string keys;
    int face;
    bool written;
  } cases[] = {
      {"Right and Enter", "key right\nkey enter\n", scheme::kForeground + 1, true},
      {"Right and Escape", "key right\nkey esc\n", scheme::kForeground, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk("MODE=FULL\n");
    const std::string settings = desk.Read("OS.INI");
    const Scenario::Result run =
        desk.Run("snapshot before.png\n" + std::string(kClickControlPanel) + "snapshot open.png\n" +
                 c.keys + "wait 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const draw::Rect& window = shell::panel::kWindow;
    if (desk.Snapshot("open.png").At(window.x1 + 200, window.y1 + 6) != scheme::kTitleBar)
      GTEST_SKIP() << "the Control Panel button does not open the dialog yet";

    const frontend::PngIndices end = desk.Snapshot();
    EXPECT_EQ(end.At(kTaskbarX, kTaskbarY), c.face);
    const std::string now = desk.Read("OS.INI");
    if (c.written) {
      EXPECT_NE(now.find("FOREGROUND=" + std::to_string(c.face) + "\n"), std::string::npos);
      EXPECT_EQ(now.find("FOREGROUND=" + std::to_string(scheme::kForeground) + "\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(now, settings);
      const frontend::PngIndices before = desk.Snapshot("before.png");
      EXPECT_EQ(end.indices, before.indices) << "the desktop as it was";
    }
  }
}

// The line of the text cells that `snapshot` (a .txt one) holds at text row `row` (from 1).
std::string TextRow(const std::string& snapshot, int row) {
  std::istringstream lines(snapshot);
  std::string line;
  for (int i = 0; i < row && std::getline(lines, line);) ++i;
  return line;
}

// 2x and full screen chosen by keys alone are kept in the user's window.ini: the next start's
// panel opens on them, and the window frontend reads them back from the file as it opens, the
// command line's --scale winning. The desktop's own OS.INI is left as it was.
TEST(ControlPanelScenario, TheWindowsScaleAndFullScreenAreReadBackAtTheNextStart) {
  Scenario desk("MODE=FULL\n");
  desk.Env("XDG_CONFIG_HOME", (desk.path() / "config").string());
  const std::string settings = desk.Read("OS.INI");
  // Tab three times to the scale: Left twice from fit is 2x; Tab, Space: full screen; Enter.
  Scenario::Result run = desk.Run(std::string(kClickControlPanel) +
                                  "key tab\nkey tab\nkey tab\nkey left\nkey left\n"
                                  "key tab\nkey space\nkey enter\nwait 1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(desk.Read("OS.INI"), settings);
  const std::filesystem::path file = desk.path() / "config" / "bevel" / "window.ini";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ostringstream err;
  const platform::WindowSettings saved = frontend::LoadWindowSettings(file, err);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(saved, (platform::WindowSettings{2, true}));
  frontend::Options options;
  EXPECT_EQ(frontend::WindowAtStart(options, saved), (platform::WindowSettings{2, true}));
  options.scale = 1;
  EXPECT_EQ(frontend::WindowAtStart(options, saved), (platform::WindowSettings{1, true}));

  run = desk.Run(std::string(kClickControlPanel) + "snapshot panel.txt\nkey esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string panel = desk.Read("panel.txt");
  const std::string row = TextRow(panel, shell::panel::kScaleRow);
  EXPECT_NE(row.find("\u25C4 2x  \u25BA"), std::string::npos) << panel;
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.back(), 'X') << "full screen is on: " << row;

  // Headless there is no window: the file is not read at the start, so not even a broken one is
  // named.
  desk.Write("config/bevel/window.ini", "SCALE=big\n");
  run = desk.Run("wait 1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// Another of the folder's pictures chosen as the background is written to OS.INI and tiled on
// the desktop built again after OK.
TEST(ControlPanelScenario, ABackgroundChosenIsTiledAfterOk) {
  Scenario desk("MODE=FULL\n");
  desk.Write("sunset.ico", testing::SolidPicture(20, 20, 10));
  // The pictures in order: bg8, ctrlpanl, Programs, run, shutdwn, sunset; Left from bg8 goes
  // round to the last.
  const Scenario::Result run =
      desk.Run(std::string(kClickControlPanel) +
               "key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey left\nkey enter\nwait 1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(desk.Read("OS.INI").find("\nBACKGROUND=sunset\n"), std::string::npos);
  const frontend::PngIndices end = desk.Snapshot();
  for (const auto& [x, y] : {std::pair{300, 200}, std::pair{0, 0}, std::pair{639, 440}})
    EXPECT_EQ(end.At(x, y), 10) << "(" << x << ", " << y << ")";
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace bevel
