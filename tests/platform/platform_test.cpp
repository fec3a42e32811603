/*
 * Checks text output, keys, clock texts, ports and the command line's length limit from both ends
 * of the rig. Keys, pastes and selections are put in on the machine or host side and read through
 * the platform, while text and port writes go in through the platform and are looked up in the
 * machine's cells, pixels and colour table. Each test starts on the graphics screen, so one that
 * needs text mode must switch by itself.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using testing::FailureOf;
using testing::TestRig;

// The characters last written into a row of the graphics screen's text cells (from 1).
std::string CellRow(const TestRig& rig, int row) {
  // The cast below keeps one byte of each cell, so this suits ASCII text only. A box-drawing
  // character has to be compared through CellCharacter, which counts rows and columns from 0.
  std::string out;
  for (int column = 0; column < console::kGraphicsTextColumns; ++column)
    out += static_cast<char>(rig.machine.graphics().CellCharacter(row - 1, column));
  // For a blank row the search gives npos, and adding 1 wraps it to 0, so the result is an empty
  // string.
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() { p.SelectGraphicsScreen(); }
  TestRig rig;
  Platform& p = rig.platform;
};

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
  // Graphics comes first because the fixture has already selected it. Its screen takes rows up to
  // 30, the text screen only up to 25, and both take 80 columns.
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
  // A number is written with a space in front, or its minus sign, and a space behind: " 42 " and
  // "-7 ". The true on the next call ends the line, so " 0 " fills columns 1 to 3 of row 4 and the
  // line character lands in column 4.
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
  // The cell of the "H" at row 3, column 5: (3 - 1) * 16 = 32 down and (5 - 1) * 8 = 32 across.
  for (int y = 32; y < 48; ++y)
    for (int x = 32; x < 40; ++x) {
      lit += rig.Pixel(x, y) == 14;
      other += rig.Pixel(x, y) == 0;
    }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(lit + other, 8 * 16);
}

TEST_F(PlatformTest, ReadKeyGivesOrdinaryAndExtendedKeys) {
  EXPECT_EQ(p.ReadKey(), std::nullopt);
  rig.machine.KeyTyped({'a', 0});
  rig.machine.KeyTyped({0, console::scan::kUp, console::modifier::kShift});
  EXPECT_EQ(p.ReadKey(), (console::KeyPress{'a', 0}));
  EXPECT_EQ(p.ReadKey(), (console::KeyPress{0, console::scan::kUp, console::modifier::kShift}));
  EXPECT_EQ(p.ReadKey(), std::nullopt);
}

// A paste on the desktop types into a text field alone: every other read passes over its keys.
// The pasting keys themselves take the text from the host's selections.
TEST_F(PlatformTest, PastedKeysAreForATextFieldAlone) {
  rig.machine.Pasted("ab\ncd\n");
  rig.machine.KeyTyped({'x', 0});
  EXPECT_EQ(p.ReadKey(), (console::KeyPress{'x', 0}));
  EXPECT_EQ(p.ReadKey(), std::nullopt);
  // Passing over removes the keys: neither this "ab" nor the paste above turns up in the field
  // read at the end.
  rig.machine.Pasted("ab");
  EXPECT_EQ(p.PeekKey(), std::nullopt);
  EXPECT_EQ(p.ReadKey(), std::nullopt);

  rig.host.primary = "primary";
  rig.host.clipboard = "clip";
  // Shift+Insert brings in the primary selection and Ctrl+Shift+V the clipboard, in the order
  // typed, ahead of the paste that follows.
  rig.machine.KeyTyped({0, console::scan::kInsert, console::modifier::kShift});
  rig.machine.KeyTyped(
      *console::ControlKey(U'V', console::modifier::kCtrl | console::modifier::kShift));
  // The bytes C3 A9 are one UTF-8 character and arrive as the single key E9. The line end at the
  // close gives no key.
  rig.machine.Pasted("e \xC3\xA9\r\n");
  std::string field;
  while (const auto key = p.ReadFieldKey()) {
    EXPECT_TRUE(key->pasted);
    field += static_cast<char>(key->character);
  }
  EXPECT_EQ(field, "primaryclipe \xE9");
}

TEST_F(PlatformTest, ClockTexts) {
  EXPECT_EQ(p.TimeText(), "09:05:00");
  EXPECT_EQ(p.DateText(), "12-22-2026");
}

// --- Ports.

TEST_F(PlatformTest, ColourTablePorts) {
  p.WritePort(0x3C8, 3);
  // Three writes fill red, green and blue, then the index moves on by itself, so the fourth value
  // becomes the red of entry 4.
  for (std::uint8_t v : {10, 20, 30, 40}) p.WritePort(0x3C9, v);
  EXPECT_EQ(rig.machine.dac().Entry(3), (console::Rgb6{10, 20, 30}));
  EXPECT_EQ(rig.machine.dac().Entry(4).red, 40);
  p.WritePort(0x3C7, 3);
  EXPECT_EQ(p.ReadPort(0x3C9), 10);
  EXPECT_EQ(p.ReadPort(0x3C9), 20);
  EXPECT_EQ(p.ReadPort(0x3C9), 30);
  // A port with nothing behind it here: the write has no effect on the read, which gives 0xFF.
  p.WritePort(0x60, 1);
  EXPECT_EQ(p.ReadPort(0x60), 0xFF);
  // Bit 3 tells of the vertical retrace and depends on the moment of the read, so both values are
  // accepted.
  const std::uint8_t status = p.ReadPort(0x3DA);
  EXPECT_TRUE(status == 0 || status == 8);
}

TEST_F(PlatformTest, CommandLineLongerThan124CharactersIsRefused) {
  EXPECT_EQ(FailureOf([&] { p.RunCommandLine(std::string(125, 'x')); }),
            message::kIllegalFunctionCall);
}

}  // namespace
}  // namespace bevel::platform
