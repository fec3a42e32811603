#include "platform/platform.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/host_file.hpp"
#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using testing::FailureOf;
using testing::TestRig;

class PlatformFiles : public ::testing::Test {
 protected:
  PlatformFiles() { p.SelectGraphicsScreen(); }
  TestRig rig;
  // Bound to a part of rig, so rig has to be declared first.
  Platform& p = rig.platform;
};

// --- Files.

TEST_F(PlatformFiles, ReadsItemsAndIntegersFromAFile) {
  rig.WriteFile("OS.INI", "FOREGROUND=7\r\n  a b  ,\"c,d\"\n12 -3\r\n");
  // Names are found whatever their case: the file on disk is OS.INI.
  p.OpenForReading("os.ini", 1);
  EXPECT_EQ(p.ReadItem(1), "FOREGROUND=7");
  EXPECT_EQ(p.ReadItem(1), "a b");
  EXPECT_EQ(p.ReadItem(1), "c,d");
  EXPECT_EQ(p.ReadInteger(1), 12);
  EXPECT_FALSE(p.EndOfFile(1));
  EXPECT_EQ(p.ReadInteger(1), -3);
  // Reading -3 also took the line end after it, so nothing is left to read.
  EXPECT_TRUE(p.EndOfFile(1));
  EXPECT_EQ(FailureOf([&] { p.ReadItem(1); }), message::kInputPastEnd);
  EXPECT_EQ(FailureOf([&] { p.ReadInteger(1); }), message::kInputPastEnd);
  p.Close(1);
  p.Close(1);  // closing a closed channel does nothing
  EXPECT_EQ(FailureOf([&] { p.ReadItem(1); }), message::kBadFileNameOrNumber);
}

// The pictures a desktop offers: the files a bare name finds with ".ico" after it, whatever case
// either is written in; no folder, no file of another ending, and no name twice.
TEST_F(PlatformFiles, BareNamesWithAnExtensionAreThoseTheNameFinds) {
  for (const char* file : {"run.ico", "Files.ICO", "bg8.Ico", "notes.ico.bak", "ico", ".ico",
                           "a b.ico", "sub/inner.ico", "Desk.ini"})
    rig.WriteFile(file, "0,0\n1\n");
  std::filesystem::create_directories(rig.folder.path() / "folder.ico");
  EXPECT_EQ(p.BareNamesWithExtension(".ico"),
            (std::vector<std::string>{"a b", "bg8", "Files", "run"}));
  // Two files a name in either case finds: the name once.
  rig.WriteFile("RUN.ICO", "0,0\n1\n");
  EXPECT_EQ(p.BareNamesWithExtension(".ico"),
            (std::vector<std::string>{"a b", "bg8", "Files", "RUN"}));
  p.SetCurrentFolder(rig.folder.path() / "sub");
  EXPECT_EQ(p.BareNamesWithExtension(".ico"), std::vector<std::string>{"inner"});
}

TEST_F(PlatformFiles, OpenFailures) {
  rig.WriteFile("Desk.ini", "x");
  rig.WriteFile("sub/pic.ico", "1");
  std::filesystem::create_directories(rig.folder.path() / "folder.ico");
  struct Case {
    std::string name;
    int channel;
    std::string words;
  } cases[] = {
      {"missing.ini", 1, "File not found"},
      {"nothere\\pic.ico", 1, "Path not found"},
      {"folder.ico", 1, "File not found"},
      {"Desk.ini", 0, "Bad file name or number"},
      {"Desk.ini", 256, "Bad file name or number"},
      {"C:\\Desk.ini", 1, "none"},
      {"c:\\DESK.INI", 2, "none"},
      {"SUB\\PIC.ICO", 255, "none"},
      {"desk.ini", 1, "File already open"},
  };
  // The rows run in order on one platform and leave their channels open. The last row therefore
  // fails: channel 1 is still held by the "C:\\Desk.ini" row, and only CloseAll below frees it.
  for (const Case& c : cases)
    EXPECT_EQ(FailureOf([&] { p.OpenForReading(c.name, c.channel); }), c.words) << c.name;
  EXPECT_EQ(p.ReadInteger(255), 1);
  EXPECT_EQ(FailureOf([&] { p.EndOfFile(3); }), message::kBadFileNameOrNumber);
  p.CloseAll();
  EXPECT_EQ(FailureOf([&] { p.OpenForReading("desk.ini", 1); }), "none");
}

TEST_F(PlatformFiles, OnlyRegularFilesOfASaneSizeAreRead) {
  const std::filesystem::path dir = rig.folder.path();
  rig.WriteFile("real.ico", "1,2");
  // Opening a pipe that has no writer would normally block, so it must be told apart from a
  // regular file.
  ASSERT_EQ(::mkfifo((dir / "pipe.ico").c_str(), 0600), 0);
  // This device never comes to an end, so reading it through would not stop.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.ico");
  std::filesystem::create_symlink("real.ico", dir / "link.ico");
  std::filesystem::create_symlink("gone.ico", dir / "dangling.ico");
  std::filesystem::create_directories(dir / "folder.ico");
  // Sparse, so that they cost no disk.
  std::ofstream(dir / "largest.ini");
  // Exactly the limit, which still opens; huge.ini is one byte over and does not.
  std::filesystem::resize_file(dir / "largest.ini", machine::kLargestReadFile);
  std::ofstream(dir / "huge.ini");
  std::filesystem::resize_file(dir / "huge.ini", machine::kLargestReadFile + 1);
  struct Case {
    std::string name, words, detail;
  } cases[] = {
      {"link.ico", "none", ""},
      {"largest.ini", "none", ""},
      {"pipe.ico", "File not found", "a named pipe, not a regular file"},
      {"zero.ico", "File not found", "a character device, not a regular file"},
      {"folder.ico", "File not found", "a folder, not a file"},
      {"dangling.ico", "File not found", "No such file or directory"},
      {"huge.ini", "Out of memory", "16777217 bytes, more than the 16777216 bytes a file may have"},
  };
  for (const Case& c : cases) {
    std::string words = "none", detail;
    try {
      p.OpenForReading(c.name, 1);
      // Frees channel 1, or the next row would fail for that reason instead of its own.
      p.Close(1);
    } catch (const Failure& failure) {
      words = failure.words();
      detail = failure.why();
    }
    EXPECT_EQ(words, c.words) << c.name;
    if (c.detail.empty()) continue;
    // The line names the file as the shell asked for it, where it is, and why it was not read.
    EXPECT_EQ(detail,
              "cannot read '" + c.name + "' (" + (dir / c.name).string() + "): " + c.detail);
  }
}

TEST_F(PlatformFiles, FilesAreReadAPieceAtATime) {
  // Items and dropped characters across the reader's piece boundaries, as a long file has them.
  std::string bytes;
  // Lengths vary on purpose: item 0 is "0" with CR LF, item 1 is "1", a comma, a blank and one
  // character 0, item 4 has four of them. Piece ends so fall in different places, and dropped
  // characters stand in front of many numbers.
  for (int i = 0; i < 20000; ++i)
    bytes += std::to_string(i % 16) + (i % 7 == 0 ? std::string("\r\n") : std::string(", ")) +
             std::string(i % 5, '\0');
  rig.WriteFile("long.ico", bytes);
  p.OpenForReading("long.ico", 2);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(p.ReadInteger(2), i % 16) << i;
  EXPECT_TRUE(p.EndOfFile(2));
  // Two channels on one file read on their own.
  p.Close(2);
  p.OpenForReading("long.ico", 1);
  p.OpenForReading("long.ico", 2);
  // Channel 1 moves on to its second item while channel 2 still starts at the first.
  EXPECT_EQ(p.ReadInteger(1), 0);
  EXPECT_EQ(p.ReadInteger(1), 1);
  EXPECT_EQ(p.ReadInteger(2), 0);
}

TEST_F(PlatformFiles, ReadingIntegersInBulkReadsAsOneAtATime) {
  // Every form an integer item takes (blanks, signs, fractions, long digit runs, NULs, each line
  // end), across piece boundaries; then a failure in the middle of a bulk read.
  const char* forms[] = {"7,",     "12\r\n", "0099\n", " 5 ,", "-3,",  "+4\r", "2.5,",    "3.5\n",
                         "12345,", "9999,",  "1\0\0,", "8 9,", "\r\n", ",",    "06\r\r\n"};
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += forms[i % std::size(forms)];
  bytes += "32768,";
  rig.WriteFile("forms.ico", bytes);
  p.OpenForReading("forms.ico", 1);
  p.OpenForReading("forms.ico", 2);
  constexpr int kLastLine = 3000 / 15 * 7 + 1;  // seven line ends in each round of the forms
  std::vector<std::int16_t> bulk(1000);
  while (!p.EndOfFile(2)) {
    const auto failed = FailureOf([&] { p.ReadIntegers(1, bulk); });
    const int failed_at_line = p.ReadingAt()->line;
    for (std::size_t i = 0; i < bulk.size(); ++i) {
      std::int16_t one = 0;
      const auto one_failed = FailureOf([&] { one = p.ReadInteger(2); });
      if (one_failed != "none") {
        EXPECT_EQ(failed, one_failed);
        EXPECT_EQ(failed, message::kOverflow);
        EXPECT_EQ(failed_at_line, kLastLine);
        EXPECT_EQ(p.ReadingAt()->line, kLastLine);
        return;
      }
      ASSERT_EQ(bulk[i], one) << i;
    }
    ASSERT_EQ(failed, "none");
  }
  FAIL() << "the overflow at the end was not met";
}

TEST_F(PlatformFiles, IntegerItemOutsideSixteenBitsOverflows) {
  rig.WriteFile("big.ico", "32767,32768,abc");
  p.OpenForReading("big.ico", 1);
  EXPECT_EQ(p.ReadInteger(1), 32767);
  EXPECT_EQ(FailureOf([&] { p.ReadInteger(1); }), message::kOverflow);
  // The item that overflowed was used up by the failed read, so this one gets "abc", which
  // converts to 0.
  EXPECT_EQ(p.ReadInteger(1), 0);
}

}  // namespace
}  // namespace bevel::platform
