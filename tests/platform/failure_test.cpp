#include "platform/failure_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
  for (int column = 0; column < machine::kGraphicsTextColumns; ++column)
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

}  // namespace
}  // namespace bevel::platform
