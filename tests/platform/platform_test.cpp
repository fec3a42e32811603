#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "machine/host_file.hpp"
#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using machine::PutMode;
using testing::TestRig;

// The words of the failure `action` ends with, or "none".
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.words();
  }
  return "none";
}

// The characters last written into a row of the graphics screen's text cells (from 1).
std::string CellRow(const TestRig& rig, int row) {
  std::string out;
  for (int column = 0; column < machine::kGraphicsTextColumns; ++column)
    out += static_cast<char>(rig.machine.graphics().CellCharacter(row - 1, column));
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() { p.SelectGraphicsScreen(); }
  TestRig rig;
  Platform& p = rig.platform;
};

// --- Screens.

TEST_F(PlatformTest, SelectingTheGraphicsScreenAgainChangesNothing) {
  EXPECT_EQ(p.current_colour(), 15);
  p.SetPixel(5, 5, 4);
  p.SetColour(2);
  rig.machine.dac().SetWriteIndex(1);
  rig.machine.dac().WriteData(7);
  p.SelectGraphicsScreen();
  EXPECT_EQ(rig.Pixel(5, 5), 4);
  EXPECT_EQ(p.current_colour(), 2);
  EXPECT_EQ(rig.machine.dac().Entry(1).red, 7);

  p.SelectTextScreen();
  EXPECT_EQ(rig.machine.video_mode(), machine::VideoMode::Text);
  p.SelectGraphicsScreen();
  EXPECT_EQ(rig.Pixel(5, 5), 0);
  EXPECT_EQ(p.current_colour(), 15);
  EXPECT_EQ(rig.machine.dac().Entry(1), (machine::Rgb6{0, 0, 42}));
}

TEST_F(PlatformTest, ClearScreenClearsAndHomesTheTextPosition) {
  p.FilledBox(0, 0, 639, 479, 9);
  p.SetTextPosition(10, 20);
  p.ClearScreen();
  EXPECT_EQ(rig.Pixel(0, 0), 0);
  EXPECT_EQ(rig.Pixel(639, 479), 0);
  EXPECT_EQ(p.text_row(), 1);
  EXPECT_EQ(p.text_column(), 1);
}

// --- Drawing.

TEST_F(PlatformTest, ColourNumbersAreCutToEightBitsAndCappedAt15) {
  struct Case {
    int colour, drawn;
  } cases[] = {{0, 0},    {7, 7},   {15, 15}, {16, 15}, {20, 15},
               {255, 15}, {256, 0}, {263, 7}, {-2, 15}};
  for (const Case& c : cases) {
    p.SetPixel(1, 1, c.colour);
    p.Line(0, 10, 20, 10, c.colour);
    p.FilledBox(0, 20, 3, 23, c.colour);
    EXPECT_EQ(rig.Pixel(1, 1), c.drawn) << c.colour;
    EXPECT_EQ(rig.Pixel(10, 10), c.drawn) << c.colour;
    EXPECT_EQ(rig.Pixel(2, 22), c.drawn) << c.colour;
  }
}

TEST_F(PlatformTest, MinusOneIsTheCurrentColourForLinesAndBoxes) {
  p.SetColour(6);
  p.Line(0, 0, 9, 0, -1);
  p.Box(20, 20, 30, 30, -1);
  p.FilledBox(40, 40, 45, 45, -1);
  p.SetPixel(50, 50);
  EXPECT_EQ(rig.Pixel(9, 0), 6);
  EXPECT_EQ(rig.Pixel(30, 25), 6);
  EXPECT_EQ(rig.Pixel(42, 42), 6);
  EXPECT_EQ(rig.Pixel(50, 50), 6);
}

TEST_F(PlatformTest, FilledBoxIsClippedAtTheEdges) {
  p.FilledBox(10, 10, 700, 20, 3);
  EXPECT_EQ(rig.Pixel(9, 15), 0);
  EXPECT_EQ(rig.Pixel(10, 10), 3);
  EXPECT_EQ(rig.Pixel(639, 20), 3);
  EXPECT_EQ(rig.Pixel(639, 21), 0);
  p.FilledBox(-50, -50, 2, 2, 4);
  EXPECT_EQ(rig.Pixel(0, 0), 4);
  EXPECT_EQ(rig.Pixel(2, 2), 4);
  EXPECT_EQ(rig.Pixel(3, 3), 0);
}

TEST_F(PlatformTest, BoxDrawsOnlyItsOutlineAndClipsTheRest) {
  p.Box(630, 5, 700, 15, 12);  // right side off the screen
  EXPECT_EQ(rig.Pixel(630, 10), 12);
  EXPECT_EQ(rig.Pixel(639, 5), 12);
  EXPECT_EQ(rig.Pixel(639, 15), 12);
  EXPECT_EQ(rig.Pixel(639, 10), 0);  // the right edge at 700 is not drawn at 639
  EXPECT_EQ(rig.Pixel(635, 10), 0);
}

TEST_F(PlatformTest, LinesDrawBothEndsAndEveryStepTheSameBothWays) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{0, 0, 10, 3}, {0, 0, 2, 1},   {5, 40, 8, 2}, {100, 100, 100, 100},
               {3, 9, 3, 1},  {20, 0, 0, 20}, {0, 7, 9, 0}};
  const auto draw = [&](int x1, int y1, int x2, int y2) {
    p.ClearScreen();
    p.Line(x1, y1, x2, y2, 1);
    return rig.machine.graphics().pixels();
  };
  for (const Case& c : cases) {
    const auto forward = draw(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(rig.Pixel(c.x1, c.y1), 1) << c.x1 << "," << c.y1;
    EXPECT_EQ(rig.Pixel(c.x2, c.y2), 1) << c.x2 << "," << c.y2;
    // One pixel for every step along the longer axis: no gaps, no doubles.
    int count = 0;
    for (const std::uint8_t pixel : forward) count += pixel;
    EXPECT_EQ(count, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1) << c.x1;
    EXPECT_TRUE(forward == draw(c.x2, c.y2, c.x1, c.y1)) << "reversed " << c.x1 << "," << c.y1;
  }
}

TEST_F(PlatformTest, LinesAreClippedPerPixelAndFarOffLinesAreCheap) {
  // From far off the left edge to far off the bottom: only the part on the screen lands.
  p.Line(-1000000000, 0, 1000000000, 0, 2);
  EXPECT_EQ(rig.Pixel(0, 0), 2);
  EXPECT_EQ(rig.Pixel(639, 0), 2);
  p.Line(-10, -10, 10, 10, 5);  // the diagonal through the corner
  EXPECT_EQ(rig.Pixel(0, 0), 5);
  EXPECT_EQ(rig.Pixel(10, 10), 5);
  p.ClearScreen();
  p.Line(320 - 2000000000, 240 - 2000000000, 320 + 2000000000, 240 + 2000000000, 7);
  int on_diagonal = 0, total = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      total += rig.Pixel(x, y) != 0;
      on_diagonal += rig.Pixel(x, y) == 7 && x - y == 80;
    }
  EXPECT_EQ(on_diagonal, 480);
  EXPECT_EQ(total, 480);
  p.Line(-5, 500, 700, 600, 9);  // entirely off the screen
  for (int x = 0; x < 640; ++x) ASSERT_NE(rig.Pixel(x, 479), 9);
}

// --- Blocks.

TEST_F(PlatformTest, SavedBlockPutsBackTheSamePixels) {
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) p.SetPixel(100 + x, 50 + y, (x * 3 + y) % 16);
  BlockBuffer buffer(1 + 11 * 9);  // 4 + 4 * 2 * 9 bytes at least
  p.SaveBlock(100, 50, 110, 58, buffer);
  p.PutBlock(629, 471, buffer, PutMode::Replace);  // the bottom-right corner on (639, 479)
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(rig.Pixel(629 + x, 471 + y), (x * 3 + y) % 16) << x;
  p.PutBlock(629, 471, buffer, PutMode::ExclusiveOr);
  EXPECT_EQ(rig.Pixel(635, 475), 0);
}

TEST_F(PlatformTest, BlockFailures) {
  BlockBuffer block(100);
  p.SaveBlock(0, 0, 10, 10, block);
  BlockBuffer small(static_cast<std::size_t>(machine::SavedBlockBytes(11, 11) / 4 - 1));
  BlockBuffer empty;
  const std::string illegal(message::kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(0, 0, 10, 10, small); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(630, 0, 640, 10, block); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.SaveBlock(-1, 0, 9, 10, block); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(630, 0, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(0, 470, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(-1, 0, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(2147483647, 0, block, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(0, 0, empty, PutMode::Replace); }), illegal);
  EXPECT_EQ(FailureOf([&] { p.PutBlock(629, 469, block, PutMode::Replace); }), "none");
}

// --- Text.

TEST_F(PlatformTest, SetColourAcceptsOnly0To15) {
  for (int colour : {-1, 16, 20, 256})
    EXPECT_EQ(FailureOf([&] { p.SetColour(colour); }), message::kIllegalFunctionCall) << colour;
  EXPECT_EQ(p.current_colour(), 15);
}

TEST_F(PlatformTest, TextPositionBounds) {
  struct Case {
    int row, column;
    bool graphics_ok, text_ok;
  } cases[] = {{1, 1, true, true},    {30, 80, true, false}, {25, 80, true, true},
               {26, 1, true, false},  {0, 1, false, false},  {1, 0, false, false},
               {31, 1, false, false}, {1, 81, false, false}};
  for (const bool text : {false, true}) {
    if (text) p.SelectTextScreen();
    for (const Case& c : cases) {
      const bool ok = text ? c.text_ok : c.graphics_ok;
      EXPECT_EQ(FailureOf([&] { p.SetTextPosition(c.row, c.column); }),
                ok ? "none" : std::string(message::kIllegalFunctionCall))
          << c.row << "," << c.column << (text ? " text" : " graphics");
      if (ok) {
        EXPECT_EQ(std::make_pair(p.text_row(), p.text_column()), std::make_pair(c.row, c.column));
      }
    }
  }
}

TEST_F(PlatformTest, WriteTextAndNumbers) {
  p.SetColour(14);
  p.SetTextPosition(3, 5);
  p.WriteText("Hi", false);
  p.WriteNumber(42, false);
  p.WriteNumber(-7, true);
  p.WriteNumber(0, false);
  p.WriteText("\xB3", false);  // a box-drawing line in the DOS character set
  EXPECT_EQ(CellRow(rig, 3), "    Hi 42 -7");
  EXPECT_EQ(rig.machine.graphics().CellCharacter(3, 3), U'\u2502');
  EXPECT_EQ(p.text_row(), 4);
  EXPECT_EQ(p.text_column(), 5);
  // The cell is drawn whole: glyph pixels in the current colour, the rest in colour 0.
  int lit = 0, other = 0;
  for (int y = 32; y < 48; ++y)
    for (int x = 32; x < 40; ++x) {
      lit += rig.Pixel(x, y) == 14;
      other += rig.Pixel(x, y) == 0;
    }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(lit + other, 8 * 16);
}

TEST_F(PlatformTest, ReadKeyGivesOrdinaryAndExtendedKeys) {
  EXPECT_EQ(p.ReadKey(), "");
  rig.machine.KeyTyped({'a', 0});
  rig.machine.KeyTyped({0, machine::scan::kUp});
  EXPECT_EQ(p.ReadKey(), "a");
  EXPECT_EQ(p.ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(p.ReadKey(), "");
}

TEST_F(PlatformTest, ClockTexts) {
  EXPECT_EQ(p.TimeText(), "09:05:00");
  EXPECT_EQ(p.DateText(), "12-22-2026");
}

// --- Ports.

TEST_F(PlatformTest, ColourTablePorts) {
  p.WritePort(0x3C8, 3);
  for (std::uint8_t v : {10, 20, 30, 40}) p.WritePort(0x3C9, v);
  EXPECT_EQ(rig.machine.dac().Entry(3), (machine::Rgb6{10, 20, 30}));
  EXPECT_EQ(rig.machine.dac().Entry(4).red, 40);
  p.WritePort(0x3C7, 3);
  EXPECT_EQ(p.ReadPort(0x3C9), 10);
  EXPECT_EQ(p.ReadPort(0x3C9), 20);
  EXPECT_EQ(p.ReadPort(0x3C9), 30);
  p.WritePort(0x60, 1);
  EXPECT_EQ(p.ReadPort(0x60), 0xFF);
  const std::uint8_t status = p.ReadPort(0x3DA);
  EXPECT_TRUE(status == 0 || status == 8);
}

// --- Files.

TEST_F(PlatformTest, ReadsItemsAndIntegersFromAFile) {
  rig.WriteFile("OS.INI", "FOREGROUND=7\r\n  a b  ,\"c,d\"\n12 -3\r\n");
  p.OpenForReading("os.ini", 1);
  EXPECT_EQ(p.ReadItem(1), "FOREGROUND=7");
  EXPECT_EQ(p.ReadItem(1), "a b");
  EXPECT_EQ(p.ReadItem(1), "c,d");
  EXPECT_EQ(p.ReadInteger(1), 12);
  EXPECT_FALSE(p.EndOfFile(1));
  EXPECT_EQ(p.ReadInteger(1), -3);
  EXPECT_TRUE(p.EndOfFile(1));
  EXPECT_EQ(FailureOf([&] { p.ReadItem(1); }), message::kInputPastEnd);
  EXPECT_EQ(FailureOf([&] { p.ReadInteger(1); }), message::kInputPastEnd);
  p.Close(1);
  p.Close(1);  // closing a closed channel does nothing
  EXPECT_EQ(FailureOf([&] { p.ReadItem(1); }), message::kBadFileNameOrNumber);
}

TEST_F(PlatformTest, OpenFailures) {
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
  for (const Case& c : cases)
    EXPECT_EQ(FailureOf([&] { p.OpenForReading(c.name, c.channel); }), c.words) << c.name;
  EXPECT_EQ(p.ReadInteger(255), 1);
  EXPECT_EQ(FailureOf([&] { p.EndOfFile(3); }), message::kBadFileNameOrNumber);
  p.CloseAll();
  EXPECT_EQ(FailureOf([&] { p.OpenForReading("desk.ini", 1); }), "none");
}

TEST_F(PlatformTest, OnlyRegularFilesOfASaneSizeAreRead) {
  const std::filesystem::path dir = rig.folder.path();
  rig.WriteFile("real.ico", "1,2");
  ASSERT_EQ(::mkfifo((dir / "pipe.ico").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.ico");
  std::filesystem::create_symlink("real.ico", dir / "link.ico");
  std::filesystem::create_symlink("gone.ico", dir / "dangling.ico");
  std::filesystem::create_directories(dir / "folder.ico");
  // Sparse, so that they cost no disk.
  std::ofstream(dir / "largest.ini");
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

TEST_F(PlatformTest, FilesAreReadAPieceAtATime) {
  // Items and dropped characters across the reader's piece boundaries, as a long file has them.
  std::string bytes;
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
  EXPECT_EQ(p.ReadInteger(1), 0);
  EXPECT_EQ(p.ReadInteger(1), 1);
  EXPECT_EQ(p.ReadInteger(2), 0);
}

TEST_F(PlatformTest, IntegerItemOutsideSixteenBitsOverflows) {
  rig.WriteFile("big.ico", "32767,32768,abc");
  p.OpenForReading("big.ico", 1);
  EXPECT_EQ(p.ReadInteger(1), 32767);
  EXPECT_EQ(FailureOf([&] { p.ReadInteger(1); }), message::kOverflow);
  EXPECT_EQ(p.ReadInteger(1), 0);
}

TEST_F(PlatformTest, CommandLineLongerThan124CharactersIsRefused) {
  EXPECT_EQ(FailureOf([&] { p.RunCommandLine(std::string(125, 'x')); }),
            message::kIllegalFunctionCall);
}

}  // namespace
}  // namespace bevel::platform
