/*
 * Checks how the terminal learns its current folder from the output of programs, and when that
 * folder's name can be relied on. The first test feeds OSC 7 sequences, whole or in pieces, to a
 * fresh FolderReportScanner and compares the folder it ends with. The second builds real folders
 * and links in a temporary folder and asks NobodyElseCanRepoint about each path. The two share no
 * state.
 */
#include "terminal/folder_report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace bevel::terminal {
namespace {

TEST(FolderReport, TheLastReportFromThisMachineNamesTheFolder) {
  // Long enough to pass the scanner's limit. It is used alone, and again with a good report behind
  // it to show that the scanner recovers.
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
    // The argument is this machine's name: reports for "box", "localhost" or no host count, while
    // one for "far" leaves the earlier folder in place.
    FolderReportScanner scanner("box");
    // One sequence may be spread over several calls, cut even between ESC and the backslash, so
    // the scanner has to carry its state from chunk to chunk.
    for (const std::string& chunk : c.chunks) scanner.Feed(chunk);
    std::optional<std::string> got;
    if (scanner.folder()) got = scanner.folder()->string();
    EXPECT_EQ(got, c.folder);
  }
}

// A report's name is kept only where nobody else can make it lead elsewhere later.
TEST(FolderReport, ANameIsTrustedOnlyWhereNobodyElseCanRepointIt) {
  namespace fs = std::filesystem;
  testing::TempFolder top;
  const fs::path& t = top.path();
  fs::create_directories(t / "mine" / "sub");
  fs::create_directories(t / "open" / "sub");
  fs::create_directories(t / "sticky" / "sub");
  // Set explicitly, because the umask usually takes the write permission for others away from
  // newly created folders.
  fs::permissions(t / "open", fs::perms::all);
  fs::permissions(t / "sticky", fs::perms::all | fs::perms::sticky_bit);
  fs::create_symlink("sub", t / "mine" / "link");
  fs::create_symlink(t / "open" / "sub", t / "mine" / "through-open");
  // Relative link text is resolved from the link's own folder, so this one leaves "mine" and
  // passes through "open".
  fs::create_symlink("../open/sub", t / "mine" / "climbs-to-open");
  fs::create_symlink("loop", t / "mine" / "loop");
  fs::create_symlink(t / "mine" / "sub", t / "open" / "link");
  fs::create_symlink(t / "mine" / "sub", t / "sticky" / "link");
  struct Case {
    const char* what;
    fs::path path;
    bool trusted;
  } cases[] = {
      {"the user's own folder", t / "mine" / "sub", true},
      {"the user's own link", t / "mine" / "link", true},
      {"a sticky folder's own entry", t / "sticky" / "sub", true},
      {"the user's link in a sticky folder", t / "sticky" / "link", true},
      {"a folder in one others may write", t / "open" / "sub", false},
      {"a link in a folder others may write", t / "open" / "link", false},
      {"a link that leads through one", t / "mine" / "through-open", false},
      {"a link whose text climbs into one", t / "mine" / "climbs-to-open", false},
      {"a link that leads to itself", t / "mine" / "loop", false},
      {"nothing there", t / "mine" / "gone", false},
      {"a relative name", "mine/sub", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NobodyElseCanRepoint(c.path), c.trusted);
  }
  // Another user's link or folder, where the test may make one.
  fs::create_symlink("sub", t / "mine" / "theirs");
  // Changing the owner normally needs privilege; without it these checks are skipped. lchown
  // changes the link and not its target, so the first check fails the link alone. The folder
  // changes hands last, since the cases above need it to be the user's own.
  if (::lchown((t / "mine" / "theirs").c_str(), 65534, 65534) == 0) {
    EXPECT_FALSE(NobodyElseCanRepoint(t / "mine" / "theirs"));
    ASSERT_EQ(::chown((t / "mine" / "sub").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(NobodyElseCanRepoint(t / "mine" / "sub"));
  }
}

}  // namespace
}  // namespace bevel::terminal
