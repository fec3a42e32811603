// Command lines of the settings file, run by the real binary at start-up: whatever they do, the
// shell goes on and builds its desktop.
#include <gtest/gtest.h>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

TEST(DosItemsScenario, OutputLandsInTheTextCells) {
  Scenario desk("DOS=echo hello\n");
  const Scenario::Result result =
      desk.Run("wait 0.1\n", "09:05:00 12-22-2026", "--snapshot out.txt");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(desk.Read("out.txt").substr(0, 6), "hello\n");
}

TEST(DosItemsScenario, TheShellGoesOnWhateverTheCommandDoes) {
  struct Case {
    const char* item;
    const char* what;
  } cases[] = {
      {"DOS=seq 1 120000", "a megabyte of output"},
      {"DOS=no-such-program-here", "a program that does not exist"},
      {"DOS=kill -9 $$", "a program killed by a signal"},
      {"DOS=exit 7", "a program that fails"},
  };
  for (const Case& c : cases) {
    Scenario desk(std::string(c.item) + "\n");
    const Scenario::Result result = desk.Run("wait 0.1\n");
    EXPECT_EQ(result.status, 0) << c.what << ": " << result.err;
    const auto png = desk.Snapshot();
    EXPECT_EQ(png.At(300, 460), testing::scheme::kForeground) << c.what;  // the taskbar stands
  }
}

TEST(DosItemsScenario, ACommandLineOverTheLimitEndsTheShell) {
  Scenario desk("DOS=echo " + std::string(130, 'x') + "\n");
  const Scenario::Result result = desk.Run("wait 0.1\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Illegal function call in module BEVEL    at address "),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace bevel
