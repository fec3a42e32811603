/*
 * Feeds byte chunks to a FolderReportScanner built with the name "box" and checks which folder it
 * holds at the end. Each case gets a fresh scanner, so nothing carries over from one case to the
 * next. Within a case the chunks go in order to the same scanner, which therefore has to keep a
 * half-read report between Feed calls.
 */
#include "terminal/folder_report.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bevel::terminal {
namespace {

TEST(FolderReport, TheLastReportFromThisMachineNamesTheFolder) {
  // Used twice: alone it must give no folder, and with a short report behind it the scanner must
  // recover and give "/ok".
  const std::string kOverlong = "\x1b]7;file:///" + std::string(5000, 'a') + "\x07";
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::optional<std::string> folder;
  } cases[] = {
      {"ended by BEL", {"$ \x1b]7;file://box/home/ann\x07$ "}, "/home/ann"},
      {"ended by ESC \\", {"\x1b]7;file://localhost/srv\x1b\\"}, "/srv"},
      {"no host", {"\x1b]7;file:///tmp\x07"}, "/tmp"},
      {"percent escapes", {"\x1b]7;file://box/my%20desk/%41\x07"}, "/my desk/A"},
      {"cut anywhere", {"\x1b", "]", "7", ";file://b", "ox/a/b", "\x1b", "\\"}, "/a/b"},
      {"the last one wins", {"\x1b]7;file:///one\x07", "\x1b]7;file:///two\x07"}, "/two"},
      {"another machine's", {"\x1b]7;file:///here\x07\x1b]7;file://far/there\x07"}, "/here"},
      {"not a file address", {"\x1b]7;http://box/x\x07"}, std::nullopt},
      {"a bad escape", {"\x1b]7;file:///a%2\x07"}, std::nullopt},
      {"an escaped zero byte", {"\x1b]7;file:///a%00b\x07"}, std::nullopt},
      {"another command (the title)", {"\x1b]2;file:///x\x07"}, std::nullopt},
      {"a longer command number", {"\x1b]77;file:///x\x07"}, std::nullopt},
      {"cancelled by CAN", {"\x1b]7;file:///x\x18\x07"}, std::nullopt},
      {"cut off by another sequence", {"\x1b]7;file:///x\x1b[m/y\x07"}, std::nullopt},
      {"a new report after a cut", {"\x1b]7;file:///x\x1b]7;file:///y\x07"}, "/y"},
      {"overlong", {kOverlong}, std::nullopt},
      {"a report after an overlong one", {kOverlong + "\x1b]7;file:///ok\x07"}, "/ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FolderReportScanner scanner("box");
    for (const std::string& chunk : c.chunks) scanner.Feed(chunk);
    std::optional<std::string> got;
    // folder() tests false while no report has been accepted; got then stays nullopt and matches a
    // case that expects none.
    if (scanner.folder()) got = scanner.folder()->string();
    EXPECT_EQ(got, c.folder);
  }
}

}  // namespace
}  // namespace bevel::terminal
