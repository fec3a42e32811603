// A command that prints what used to crash or hang the terminal, run by the real binary: the
// shell goes on and still answers the mouse.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

TEST(TerminalScenario, HostileOutputLeavesTheShellRunningAndResponsive) {
  Scenario desk("DOS=sh hostile.sh\n");
  desk.Write("hostile.sh",
             // REP before anything was printed, a CSI of 17 parameters, an unknown status
             // request, and after a character a REP far past the row.
             "printf '\\033[b'\n"
             "printf '\\033[;;;;;;;;;;;;;;;;9A'\n"
             "printf '\\033P$qx\\033\\\\'\n"
             "printf 'x\\033[99999999999b\\r\\n'\n"
             "cat marks.txt\n"
             "echo survived\n");
  // A character under a great many combining marks, each in a run of its own.
  std::string marks = "e";
  for (int i = 0; i < 100000; ++i) marks += "\xcc\x81\a";
  desk.Write("marks.txt", marks + "\r\n");
  const Scenario::Result result = desk.Run(
      "wait 0.5\nsnapshot after.txt\nclick 20 465\nwait 0.2\nsnapshot dialog.png\nkey esc\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(desk.Read("after.txt").find("survived"), std::string::npos) << desk.Read("after.txt");
  // The Run button still opens its dialog: the title bar stands where it belongs.
  const auto dialog = desk.Snapshot("dialog.png");
  for (int x = 400; x <= 440; ++x)
    ASSERT_EQ(dialog.At(x, 176), testing::scheme::kTitleBar) << "x " << x;
}

}  // namespace
}  // namespace bevel
