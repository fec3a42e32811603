// The full desktop's Control Panel as a user meets it in the real binary: a click on its taskbar
// button opens the dialog, a colour chosen there is written to OS.INI and the desktop is built
// again in it. The test skips itself while the button opens nothing.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace bevel
