/*
 * Runs the Run dialog against a simulated 640 by 480 screen and checks what it leaves in the
 * pixels, the shell's state and the command interpreter. RunDialog returns only once the dialog is
 * over, so each test first queues its keys, clicks and callbacks on the rig; a queued callback can
 * look at the dialog while it still waits. Desk keeps a copy of the desktop to compare with
 * afterwards, and CommandLog must exist before the call so that COMSPEC already names its logging
 * script.
 */
#include "desktop/run_dialog.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

constexpr int kTitleBar = 1;

// A desktop with a busy pattern, so any pixel the dialog fails to put back shows.
struct Desk {
  Desk() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    context::Settings& s = shell.state.ShellSettings;
    s.ForegroundColour = 7;
    s.Border1Colour = 15;
    s.BorderLight1Colour = 15;
    s.Border2Colour = 0;
    s.BorderLight2Colour = 8;
    s.TitleBarColour = kTitleBar;
    s.TextColour = 14;
    s.TextHighlightColour = 12;
    rig.WriteFile("run.ico", "1,1,4,4,4,4\r\n");
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        // Neighbours in a row differ by 7 modulo 16, those in a column by 3, so they never match:
        // (300, 285) gets 2955 % 16 = 11 and (301, 285) gets 2.
        rig.machine.graphics().SetPixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
      }
    }
    before = rig.machine.graphics().pixels();
    context::Mouse(shell, "show");  // the desktop loop opens the dialog with the pointer shown
  }

  bool ScreenAsBefore() const { return rig.machine.graphics().pixels() == before; }
  // Both ends count. The bare desktop never has one colour on two neighbouring pixels, so a band
  // that matches was drawn over it.
  bool BandIs(int x1, int x2, int y, int colour) const {
    for (int x = x1; x <= x2; ++x) {
      if (rig.Pixel(x, y) != colour) return false;
    }
    return true;
  }
  bool DialogShown() const { return BandIs(400, 440, 176, kTitleBar); }
  bool ErrorWindowShown() const { return BandIs(350, 390, 157, kTitleBar); }
  // Rows and columns count from 1 here and from 0 in the machine: Cell(16, 19), the field's first
  // character, reads (15, 18).
  char Cell(int row, int column) const {
    return static_cast<char>(rig.machine.graphics().CellCharacter(row - 1, column - 1));
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
  std::array<std::uint8_t, 640 * 480> before{};
};

// A command interpreter that only notes each command line it is given ("-c", then the line).
class CommandLog {
 public:
  CommandLog() : log_(folder_.path() / "ran.txt") {
    const auto script = folder_.path() / "interpreter.sh";
    // The script gets -c as $1 and the line as $2, which printf adds to the log unchanged. The
    // temporary stream closes with this statement, so the script is complete before it can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$2\" >> '" << log_.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    comspec_.emplace("COMSPEC", script.string());
  }
  CommandLog(const CommandLog&) = delete;
  CommandLog& operator=(const CommandLog&) = delete;

  // The log appears with the first command. Until then the stream does not open, nothing is copied
  // and the result is an empty string.
  std::string Lines() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  testing::TempFolder folder_;
  std::filesystem::path log_;
  std::optional<testing::ScopedEnv> comspec_;
};

TEST(RunDialog, CancelRestoresTheScreenAndKeepsTheText) {
  CommandLog commands;
  Desk desk;
  bool shown_while_waiting = false;
  desk.rig.Type("edit.com\r");
  desk.rig.Then([&](machine::Machine&) { shown_while_waiting = desk.DialogShown(); });
  desk.rig.Click(300, 285);
  RunDialog(desk.shell);
  EXPECT_TRUE(shown_while_waiting);
  EXPECT_TRUE(desk.ScreenAsBefore());
  EXPECT_EQ(desk.shell.state.EntryText, "edit.com");
  EXPECT_EQ(commands.Lines(), "") << "Enter alone runs nothing";
  EXPECT_TRUE(desk.rig.machine.pointer_shown());
}

TEST(RunDialog, EscapeCancelsWhileTypingAndWhileWaiting) {
  const struct {
    const char* keys;
    const char* kept;
  } cases[] = {{"edi\x1b", "edi"}, {"edit.com\r\x1b", "edit.com"}};
  for (const auto& c : cases) {
    CommandLog commands;
    Desk desk;
    desk.rig.Type(c.keys);
    RunDialog(desk.shell);
    SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
    EXPECT_TRUE(desk.ScreenAsBefore());
    EXPECT_EQ(desk.shell.state.EntryText, c.kept);
    EXPECT_EQ(commands.Lines(), "");
  }
}

TEST(RunDialog, HitAreasExcludeTheirBounds) {
  enum class Hit { None, Cancel, Field, Ok };
  // The bounds themselves miss: Cancel takes x 291 to 375 and y 278 to 293, the field y 238 to
  // 256, OK x 202 to 285.
  const struct {
    int x, y;
    Hit hit;
  } cases[] = {
      {290, 285, Hit::None},   {291, 285, Hit::Cancel}, {375, 285, Hit::Cancel},
      {376, 285, Hit::None},   {300, 277, Hit::None},   {300, 278, Hit::Cancel},
      {300, 293, Hit::Cancel}, {300, 294, Hit::None},   {200, 237, Hit::None},
      {200, 238, Hit::Field},  {200, 256, Hit::Field},  {200, 257, Hit::None},
      {201, 285, Hit::None},   {202, 285, Hit::Ok},     {285, 285, Hit::Ok},
      {286, 285, Hit::None},
  };
  for (const auto& c : cases) {
    Desk desk;
    // Whatever the first click did, a click on Cancel afterwards closes the dialog if it is
    // still open; the note in between is only taken while the dialog still waits for input.
    std::optional<std::string> text_while_open;
    bool cursor_at_start = false;
    // Enter ends the typing, so the click reaches the waiting dialog. The text names no program
    // file, so a hit on OK gives the error window.
    desk.rig.Type("abc\r");
    desk.rig.Click(c.x, c.y);
    desk.rig.Then([&](machine::Machine&) {
      text_while_open = desk.shell.state.EntryText;
      cursor_at_start = desk.Cell(16, 19) == 'I';
    });
    desk.rig.Click(300, 285);
    RunDialog(desk.shell);

    SCOPED_TRACE(::testing::Message() << "press at (" << c.x << ", " << c.y << ")");
    switch (c.hit) {
      case Hit::None:
        EXPECT_EQ(text_while_open, "abc");
        EXPECT_TRUE(desk.ScreenAsBefore());
        break;
      case Hit::Cancel:
        // The first click closed the dialog, so RunDialog returned before the note was taken.
        EXPECT_FALSE(text_while_open.has_value());
        EXPECT_TRUE(desk.ScreenAsBefore());
        break;
      case Hit::Field:
        EXPECT_EQ(text_while_open, "");
        EXPECT_TRUE(cursor_at_start);
        EXPECT_TRUE(desk.ScreenAsBefore()) << "the click on Cancel that ends the editing counts";
        break;
      case Hit::Ok:
        EXPECT_FALSE(text_while_open.has_value());
        EXPECT_TRUE(desk.ErrorWindowShown());
        break;
    }
    EXPECT_EQ(desk.shell.state.EntryText, c.hit == Hit::Field ? "" : "abc");
  }
}

TEST(RunDialog, OkOnAnEmptyFieldLeavesTheFieldAndTheErrorWindowOnTheDesktop) {
  Desk desk;
  // Enter ends the first editing. OK then clears the dialog away but opens the field for a second
  // editing, which the same left press ends at once, and the error window follows.
  desk.rig.Key(13);
  desk.rig.Click(250, 285);
  RunDialog(desk.shell);

  EXPECT_EQ(desk.shell.state.EntryText, "");
  EXPECT_EQ(desk.shell.state.LastClockText, "09:05:00");
  EXPECT_TRUE(desk.ErrorWindowShown());
  // The field stands on the restored desktop: its frame, and its face below the error window.
  EXPECT_EQ(desk.rig.Pixel(140, 237 + 21), 8);
  // The bare pattern has 10 at (140, 258), 2 at (445, 237) and 1 at (420, 247), so these checks
  // cannot pass without the field.
  EXPECT_EQ(desk.rig.Pixel(140 + 305, 237), 8);
  EXPECT_EQ(desk.rig.Pixel(420, 247), 0);
  // Everything else of the dialog is gone.
  const auto& pixels = desk.rig.machine.graphics().pixels();
  for (int y = 170; y <= 300; ++y) {
    for (int x = 130; x <= 455; ++x) {
      const bool field = x >= 140 && x <= 445 && y >= 237 && y <= 258;
      const bool error_window = x >= 150 && x <= 400 && y >= 150 && y <= 300;
      if (field || error_window) continue;
      ASSERT_EQ(pixels[y * 640 + x], desk.before[y * 640 + x]) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST(RunDialog, EscapeInTheFieldLeftOnTheDesktopSkipsTheErrorWindow) {
  // A right click on OK does not end the field's second editing at once.
  Desk desk;
  desk.rig.Key(13);
  desk.rig.Click(250, 285, console::MouseButton::Right);
  desk.rig.Type("ab\x1b");
  RunDialog(desk.shell);
  EXPECT_EQ(desk.shell.state.EntryText, "ab");
  EXPECT_FALSE(desk.ErrorWindowShown());
  EXPECT_EQ(desk.Cell(16, 19), 'a');
  EXPECT_EQ(desk.rig.Pixel(140 + 305, 237), 8);
  // This point was on Cancel and would be under the error window, so a match rules out both.
  EXPECT_EQ(desk.rig.Pixel(300, 285), desk.before[285 * 640 + 300]);
}

TEST(RunDialog, APressOnOkThatEndsTheTypingIsTakenAtOnce) {
  Desk desk;
  // No Enter is queued: one press has to end the typing and count as OK.
  desk.rig.Type("abc");
  desk.rig.Click(250, 285);
  RunDialog(desk.shell);
  EXPECT_EQ(desk.shell.state.EntryText, "abc");
  EXPECT_TRUE(desk.ErrorWindowShown());
}

TEST(RunDialog, OnlyTextNamingAProgramFileReachesTheInterpreterWhole) {
  // The ending is matched in lower case only but need not close the text, so notes.exe.txt runs
  // and EDIT.COM does not.
  const struct {
    const char* text;
    bool runs;
  } cases[] = {
      {"edit.com", true},      {"EDIT.COM", false},
      {"notes.exe.txt", true}, {"edit.com readme.txt", true},
      {"setup.bat", true},     {"prog.ex", false},
  };
  for (const auto& c : cases) {
    CommandLog commands;
    Desk desk;
    desk.rig.Type(std::string(c.text) + "\r");
    desk.rig.Click(250, 285);
    RunDialog(desk.shell);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(commands.Lines(), c.runs ? std::string(c.text) + "\n" : "");
    EXPECT_EQ(desk.ErrorWindowShown(), !c.runs);
  }
}

}  // namespace
}  // namespace bevel::desktop
