// The full desktop's Control Panel driven on the test rig with scripted keys and clicks: which
// values reach OS.INI and how the rest of the file is kept, the screen given back, and the files
// that cannot be read or written.
#include "shell/control_panel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/message_window.hpp"
#include "machine/keyboard_buffer.hpp"
#include "platform/mouse.hpp"
#include "shell/control_panel_layout.hpp"
#include "support/test_rig.hpp"

namespace bevel::shell {
namespace {

using Pixels = std::array<std::uint8_t, 640 * 480>;

// A settings file as users leave them: comments, DOS lines, keys Bevel does not know, blanks
// and CR LF line ends.
constexpr std::string_view kSettings =
    "; my desktop\r\n"
    "MODE=FULL\r\n"
    "DOS=echo hello\r\n"
    "WALLPAPER=tiles ; not ours\r\n"
    "FOREGROUND=7\r\n"
    "BORDER1=6\r\n"
    "   BORDERLIGHT1=15\r\n"
    "BORDER2=0\r\n"
    "BORDERLIGHT2=8\r\n"
    "\r\n"
    "TITLEBAR=1\r\n"
    "TEXTHIGHLT=12\r\n"
    "TEXT=14\r\n"
    "SCREENSAVER=bevel-saver\r\n"
    "SCRTIMEOUT=120\r\n";

class ControlPanelTest : public ::testing::Test {
 protected:
  ControlPanelTest() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    context::Settings& s = shell.state.ShellSettings;
    s.Mode = context::DesktopMode::Full;
    s.ForegroundColour = 7;
    s.Border1Colour = 6;
    s.BorderLight1Colour = 15;
    s.Border2Colour = 0;
    s.BorderLight2Colour = 8;
    s.TitleBarColour = 1;
    s.TextColour = 14;
    s.TextHighlightColour = 12;
    s.ScreenSaverCommand = "bevel-saver";
    s.ScreenSaverTimeout = "120";
    rig.WriteFile("OS.INI", std::string(kSettings));
    rig.platform.FilledBox(0, 0, 639, 479, 3);
    rig.platform.FilledBox(100, 100, 300, 300, 5);
    before = Screen();
    context::Mouse(shell, "show");
  }

  Pixels Screen() const { return rig.machine.graphics().pixels(); }
  std::string File() const {
    std::ifstream in(rig.folder.path() / "OS.INI", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The file with these items changed, every other byte as it was.
  struct Replaced {
    std::string_view was, now;
  };
  static std::string With(std::initializer_list<Replaced> items) {
    std::string text(kSettings);
    for (const Replaced& item : items) text.replace(text.find(item.was), item.was.size(), item.now);
    return text;
  }
  // Looks at the screen while the panel waits, then goes on with `then`.
  void Look(Pixels& into, std::function<void(machine::Machine&)> then) {
    rig.Then([this, &into, then](machine::Machine& m) {
      into = Screen();
      then(m);
    });
  }
  // True when `shown` holds the message window that `message` makes, wherever that window
  // differs from the screen under it: the window drawn here over the fixture's screen.
  ::testing::AssertionResult ShowsMessage(const Pixels& shown, const std::string& message) {
    Pixels expected{};
    rig.host.inputs.clear();
    Look(expected, [](machine::Machine& m) { m.KeyTyped({13, 0}); });
    desktop::ShowMessage(shell, "Error!", message);
    int drawn = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == before[i]) continue;
      ++drawn;
      if (shown[i] != expected[i])
        return ::testing::AssertionFailure() << "(" << i % 640 << ", " << i / 640 << ") differs";
    }
    if (drawn == 0) return ::testing::AssertionFailure() << "no window";
    return ::testing::AssertionSuccess();
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
  Pixels before{};
};

namespace scan = machine::scan;
using panel::kFieldColumn;

// Where a click lands on the panel's parts.
struct At {
  int x, y;
};
At RoleAt(std::size_t role) {
  return {150, panel::RoleRow(role).y1 + 8};
}
At SwatchAt(int colour) {
  const draw::Rect r = panel::Swatch(colour);
  return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}
At TimeoutCellAt(int cell) {
  return {(kFieldColumn - 1 + cell) * 8 + 3, (panel::kTimeoutRow - 1) * 16 + 8};
}
constexpr At kOk{413, 360}, kCancel{506, 360};

// Scripted input, one step after another.
using Script = std::function<void(testing::TestRig&)>;
Script Keys(std::vector<std::uint8_t> scans) {
  return [scans](testing::TestRig& rig) {
    for (const std::uint8_t code : scans) rig.Key(0, code);
  };
}
Script ClickOn(At at) {
  return [at](testing::TestRig& rig) { rig.Click(at.x, at.y); };
}
Script Typed(std::string text) {
  return [text](testing::TestRig& rig) { rig.Type(text); };
}

// Each case starts from the same file and the same screen; what the panel writes is the whole
// file expected, and the screen is given back as it was either way.
TEST_F(ControlPanelTest, WhatTheUserChoosesIsWrittenAndNothingElse) {
  const struct Case {
    const char* what;
    std::vector<Script> script;
    std::string file;  // as written; the file as it was when nothing is to be written
  } cases[] = {
      {"Down selects BORDER1 under FOREGROUND, Right gives it the next colour",
       {Keys({scan::kDown, scan::kRight}), Typed("\r")},
       With({{"BORDER1=6", "BORDER1=7"}})},
      {"Left wraps 0 to 15",
       {Keys({scan::kDown, scan::kDown, scan::kDown, scan::kLeft}), Typed("\r")},
       With({{"BORDER2=0", "BORDER2=15"}})},
      {"Right wraps 15 to 0, on an item with blanks in front",
       {Keys({scan::kDown, scan::kDown, scan::kRight}), Typed("\r")},
       With({{"BORDERLIGHT1=15", "BORDERLIGHT1=0"}})},
      {"Up on the first role stays there",
       {Keys({scan::kUp, scan::kRight}), Typed("\r")},
       With({{"FOREGROUND=7", "FOREGROUND=8"}})},
      {"a click on a role selects it and one on a swatch gives it that colour",
       {ClickOn(RoleAt(6)), ClickOn(SwatchAt(11)), ClickOn(kOk)},
       With({{"TEXT=14", "TEXT=11"}})},
      {"the screen saver's line, typed after the old one",
       {Typed("\t --fast\r")},
       With({{"SCREENSAVER=bevel-saver", "SCREENSAVER=bevel-saver --fast"}})},
      {"the timeout field drops letters and takes digits where it is clicked",
       {Typed("\t\tx9y"), ClickOn(TimeoutCellAt(1)), Typed("5\r")},
       With({{"SCRTIMEOUT=120", "SCRTIMEOUT=15209"}})},
      {"an empty timeout turns the screen saver off",
       {Typed("\t\t\b\b\b"), ClickOn(kOk)},
       With({{"SCRTIMEOUT=120", "SCRTIMEOUT="}})},
      {"Tab comes round to the roles",
       {Typed("\t\t\t"), Keys({scan::kRight}), Typed("\r")},
       With({{"FOREGROUND=7", "FOREGROUND=8"}})},
      {"several values at once",
       {Keys({scan::kRight, scan::kDown, scan::kRight}), Typed("\t2\r")},
       With({{"FOREGROUND=7", "FOREGROUND=8"},
             {"BORDER1=6", "BORDER1=7"},
             {"SCREENSAVER=bevel-saver", "SCREENSAVER=bevel-saver2"}})},
      {"a colour chosen and then put back changes nothing",
       {Keys({scan::kRight, scan::kLeft}), Typed("\r")},
       std::string(kSettings)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile("OS.INI", std::string(kSettings));
    rig.host.inputs.clear();
    for (const Script& step : c.script) step(rig);
    EXPECT_EQ(ControlPanel(shell), c.file != kSettings);
    EXPECT_EQ(File(), c.file);
    EXPECT_EQ(Screen(), before) << "the screen under the panel is put back";
    EXPECT_TRUE(rig.host.inputs.empty());
  }
}

// A press and a release apart, with a move between them.
Script PressThenRelease(At press, At release) {
  return [press, release](testing::TestRig& rig) {
    rig.Then([press](machine::Machine& m) {
      m.PointerMoved(press.x, press.y);
      m.ButtonChanged(machine::MouseButton::Left, true);
    });
    rig.Then([release](machine::Machine& m) {
      m.PointerMoved(release.x, release.y);
      m.ButtonChanged(machine::MouseButton::Left, false);
    });
  };
}

TEST_F(ControlPanelTest, EscapeAndCancelChangeNothing) {
  const struct Case {
    const char* what;
    std::vector<Script> script;
  } cases[] = {
      {"Escape in the role list", {Keys({scan::kRight}), Typed("\x1b")}},
      {"Escape in a field", {Keys({scan::kRight}), Typed("\tabc\x1b")}},
      {"Cancel", {Keys({scan::kRight}), Typed("\t\t9"), ClickOn(kCancel)}},
      {"a press on OK let go beside it, then Cancel",
       {Keys({scan::kRight}), PressThenRelease(kOk, {kOk.x, kOk.y + 30}), ClickOn(kCancel)}},
      {"Enter typed before the panel opened, then Escape",
       {[](testing::TestRig& rig) {
          rig.machine.KeyTyped({13, 0});
        },
        Keys({scan::kRight}), Typed("\x1b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.host.inputs.clear();
    for (const Script& step : c.script) step(rig);
    EXPECT_FALSE(ControlPanel(shell));
    EXPECT_EQ(File(), kSettings);
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(rig.host.inputs.empty());
  }
  rig.Key('z');
  EXPECT_EQ(rig.platform.ReadKey(), "z") << "no key was left for the desktop";
}

// What cannot be written is said in a message over the panel, which then stands as before, still
// open: Escape closes it.
TEST_F(ControlPanelTest, WhatCannotBeWrittenIsSaidAndThePanelStaysOpen) {
  namespace fs = std::filesystem;
  const fs::path folder = rig.folder.path();
  const struct Case {
    const char* what;
    std::function<void()> setup;
    std::vector<Script> change;
    std::string message;
  } cases[] = {
      {"a read-only file",
       [&] { fs::permissions(folder / "OS.INI", fs::perms(0444)); },
       {Keys({scan::kRight})},
       "OS.INI cannot be written: it is read-only."},
      {"a read-only folder",
       [&] { fs::permissions(folder, fs::perms(0555)); },
       {Keys({scan::kRight})},
       "OS.INI cannot be written: its folder is read-only."},
      {"no file",
       [&] { fs::remove(folder / "OS.INI"); },
       {Keys({scan::kRight})},
       "OS.INI cannot be read: it is not there."},
      {"a comma in the screen saver's line",
       [] {},
       {Typed("\t,x")},
       "OS.INI would read this screen saver line as something else: it cannot hold a comma, a "
       "semicolon, a blank at its end or a key's name such as DOS or TEXT."},
      {"black for Text, which the fields could not show",
       [] {},
       {ClickOn(RoleAt(kTextRole)), ClickOn(SwatchAt(0))},
       "Text in black cannot be read in the text fields, whose characters stand on black: "
       "choose another colour for Text."},
      {"a timeout with a 0 in front",
       [] {},
       {Typed("\t\t"), Keys({scan::kHome}), Typed("0")},
       "The screen saver's timeout is a number of seconds from 1, with no 0 in front, or empty "
       "to turn the screen saver off."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile("OS.INI", std::string(kSettings));
    c.setup();
    rig.host.inputs.clear();
    for (const Script& step : c.change) step(rig);
    Pixels open{}, message{}, after{};
    Look(open, [](machine::Machine& m) { m.KeyTyped({13, 0}); });
    Look(message, [](machine::Machine& m) { m.KeyTyped({13, 0}); });
    Look(after, [](machine::Machine& m) { m.KeyTyped({27, 0}); });
    EXPECT_FALSE(ControlPanel(shell));
    EXPECT_TRUE(rig.host.inputs.empty());
    EXPECT_EQ(after, open) << "the panel stood open as it was";
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(ShowsMessage(message, c.message));
    fs::permissions(folder, fs::perms(0755));
    if (fs::exists(folder / "OS.INI")) {
      fs::permissions(folder / "OS.INI", fs::perms(0644));
      EXPECT_EQ(File(), kSettings) << "the file is as it was";
    }
  }
}

// FOREGROUND 20 draws as 15 and stays 20 in the file while the user leaves the face be; so does a
// timeout longer than the field takes. A highlight colour out of range would fail at the fields'
// cursor: Tab round the fields draws it as the screen draws such a colour instead, so the panel
// can mend it.
TEST_F(ControlPanelTest, ValuesThePanelWouldNotMakeShowAsTheyDrawAndStayUntilChanged) {
  const std::string file =
      "FOREGROUND=20\nBORDER1=6\nTEXTHIGHLT=300\nTEXT=14\nSCRTIMEOUT=1234567\n";
  context::Settings& s = shell.state.ShellSettings;
  s.ForegroundColour = 20;
  s.TextHighlightColour = 300;
  s.ScreenSaverTimeout = "1234567";
  const context::Settings settings = s;
  for (const bool change_face : {false, true}) {
    SCOPED_TRACE(change_face ? "the face changed" : "the face left be");
    rig.WriteFile("OS.INI", file);
    rig.host.inputs.clear();
    std::uint8_t face_swatch = 0, face = 0;
    rig.Then([&](machine::Machine& m) {
      face_swatch = rig.Pixel(panel::kRoleSwatchX + 5, panel::RoleRow(0).y1 + 6);
      face = rig.Pixel(panel::kWindow.x1 + 3, panel::kWindow.y2 - 5);
      m.KeyTyped({9, 0});
    });
    Typed("\t\t")(rig);
    if (change_face) Keys({scan::kRight})(rig);
    Keys({scan::kDown, scan::kRight})(rig);
    Typed("\r")(rig);
    EXPECT_TRUE(ControlPanel(shell));
    EXPECT_EQ(face_swatch, 15);
    EXPECT_EQ(face, 15);
    EXPECT_EQ(File(),
              (change_face ? "FOREGROUND=0" : "FOREGROUND=20") +
                  std::string("\nBORDER1=7\nTEXTHIGHLT=300\nTEXT=14\nSCRTIMEOUT=1234567\n"));
    EXPECT_EQ(s.ForegroundColour, settings.ForegroundColour) << "the desktop's numbers kept";
    EXPECT_EQ(s.TextHighlightColour, settings.TextHighlightColour);
  }
}

}  // namespace
}  // namespace bevel::shell
