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

#include "console/keyboard_buffer.hpp"
#include "desktop/message_window.hpp"
#include "platform/mouse.hpp"
#include "platform/window_settings.hpp"
#include "shell/control_panel_layout.hpp"
#include "shell/control_panel_view.hpp"
#include "support/test_desktop.hpp"
#include "support/test_rig.hpp"
#include "support/test_scheme.hpp"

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
    testing::UseFullTestScheme(s);
    s.ScreenSaverCommand = "bevel-saver";
    s.ScreenSaverTimeout = "120";
    rig.WriteFile("OS.INI", std::string(kSettings));
    // The pictures the background steps through, in their order: bg8 is the desktop's now.
    rig.WriteFile("bg8.ico", testing::SolidPicture(30, 30, 3));
    rig.WriteFile("broken.ico", "no picture\n");
    rig.WriteFile("sunset.ico", testing::SolidPicture(20, 20, 10));
    rig.WriteFile("Tiles.ico", testing::SolidPicture(10, 10, 13));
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
  // The window's own settings file; empty when there is none.
  std::string WindowFile() const {
    std::ifstream in(rig.WindowSettingsFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteWindowFile(const std::string& text) const {
    std::filesystem::create_directories(rig.WindowSettingsFile().parent_path());
    std::ofstream(rig.WindowSettingsFile(), std::ios::binary) << text;
  }
  void RemoveWindowFile() const {
    std::error_code ec;
    std::filesystem::permissions(rig.WindowSettingsFile(), std::filesystem::perms(0644), ec);
    std::filesystem::remove(rig.WindowSettingsFile(), ec);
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

namespace scan = console::scan;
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
// A chooser's left arrow (step -1) or its value (step 1).
At ChooserAt(const draw::Rect& field, int step) {
  return {step < 0 ? panel::kStepBackBefore - 4 : panel::kStepBackBefore + 12,
          (field.y1 + field.y2) / 2};
}
constexpr At Middle(const draw::Rect& r) {
  return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}
constexpr At kOk = Middle(panel::kOkButton), kCancel = Middle(panel::kCancelButton);

// Tab's whole round: the roles, the two fields, the scale, full screen, the background, OK and
// Cancel, and the roles again.
const std::string kTabRound(8, '\t');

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
Script Tabs(int count) {
  return Typed(std::string(static_cast<std::size_t>(count), '\t'));
}
Script ShiftTabs(int count) {
  return [count](testing::TestRig& rig) {
    for (int i = 0; i < count; ++i)
      rig.Then([](machine::Machine& m) { m.KeyTyped({9, 0, console::modifier::kShift}); });
  };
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
       {Typed(kTabRound), Keys({scan::kRight}), Typed("\r")},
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
      m.ButtonChanged(console::MouseButton::Left, true);
    });
    rig.Then([release](machine::Machine& m) {
      m.PointerMoved(release.x, release.y);
      m.ButtonChanged(console::MouseButton::Left, false);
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
  EXPECT_EQ(rig.platform.ReadKey(), (console::KeyPress{'z'})) << "no key was left for the desktop";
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
    std::string window = {};  // the window's file as the setup leaves it, and after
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
      {"a background that cannot be tiled",
       [] {},
       {Tabs(5), Keys({scan::kRight})},
       "This picture cannot be the background: broken.ico: its size is no pair of numbers, so it "
       "is no picture."},
      {"a background whose name reads as another key",
       [&] { rig.WriteFile("zTEXT.ico", testing::SolidPicture(4, 4, 2)); },
       {Tabs(5), Keys({scan::kLeft})},
       "OS.INI would read this picture's name as something else: choose a picture whose name "
       "holds no comma, semicolon or key's name such as DOS or TEXT."},
      {"a window file with a mistake",
       [&] { WriteWindowFile("SCALE=big\n"); },
       {Tabs(3), Keys({scan::kRight})},
       rig.WindowSettingsFile().string() +
           " holds a mistake (line 1: SCALE is 1 to 16 or FIT, not 'big'): mend it or delete "
           "it, and choose again.",
       "SCALE=big\n"},
      {"a read-only window file",
       [&] {
         WriteWindowFile("SCALE=2\n");
         fs::permissions(rig.WindowSettingsFile(), fs::perms(0444));
       },
       {Tabs(4), Typed(" ")},
       rig.WindowSettingsFile().string() + " cannot be written: it is read-only.",
       "SCALE=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile("OS.INI", std::string(kSettings));
    RemoveWindowFile();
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
    EXPECT_EQ(WindowFile(), c.window) << "the window's file is as it was";
    EXPECT_TRUE(rig.host.window_wishes.empty());
    fs::remove(folder / "zTEXT.ico");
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
    Typed(kTabRound.substr(1))(rig);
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

// Which parts show the focus: a label lit in the highlight colour (12 here), or a button ringed
// in it.
std::string FocusShown(const Pixels& screen) {
  const auto at = [&screen](int x, int y) { return screen[static_cast<std::size_t>(y * 640 + x)]; };
  struct Label {
    const char* name;
    int x, y;
  };
  using namespace panel;
  const Label labels[] = {
      {"Colours", kLeftColumn, kHeaderY},
      {"Screen saver", kLeftColumn, kScreenSaverField.y1 + kFieldLabelOffsetY},
      {"Timeout", kLeftColumn, kTimeoutField.y1 + kFieldLabelOffsetY},
      {"Window scale", kLeftColumn, kScaleField.y1 + kFieldLabelOffsetY},
      {"Full screen", kFullScreenLabelX, kFullScreenBox.y1 + kFieldLabelOffsetY},
      {"Background", kLeftColumn, kBackgroundField.y1 + kFieldLabelOffsetY},
  };
  std::string shown;
  const auto add = [&shown](const char* name) {
    shown += (shown.empty() ? "" : ", ") + std::string(name);
  };
  for (const Label& label : labels) {
    const int width = static_cast<int>(std::string_view(label.name).size()) * 7;
    bool lit = false;
    for (int y = label.y; y <= label.y + 6; ++y)
      for (int x = label.x; x < label.x + width; ++x) lit = lit || at(x, y) == 12;
    if (lit) add(label.name);
  }
  for (const auto& [name, button] :
       {std::pair{"OK", kOkButton}, std::pair{"Cancel", kCancelButton}})
    if (at(button.x1 + 3, (button.y1 + button.y2) / 2) == 12) add(name);
  return shown;
}

// Tab's order runs through every part and round; Shift+Tab goes back, out of a field too; Left and
// Right go between the buttons; a click on a part takes the focus there. Only one part shows it.
TEST_F(ControlPanelTest, TabReachesEveryPartAndTheButtonsAndShiftTabGoesBack) {
  const struct Case {
    const char* what;
    std::vector<Script> script;
    const char* focus;
  } cases[] = {
      {"at the start", {}, "Colours"},
      {"Tab", {Tabs(1)}, "Screen saver"},
      {"Tab twice", {Tabs(2)}, "Timeout"},
      {"Tab 3 times", {Tabs(3)}, "Window scale"},
      {"Tab 4 times", {Tabs(4)}, "Full screen"},
      {"Tab 5 times", {Tabs(5)}, "Background"},
      {"Tab 6 times", {Tabs(6)}, "OK"},
      {"Tab 7 times", {Tabs(7)}, "Cancel"},
      {"Tab 8 times: round", {Tabs(8)}, "Colours"},
      {"Shift+Tab from the roles", {ShiftTabs(1)}, "Cancel"},
      {"Shift+Tab twice", {ShiftTabs(2)}, "OK"},
      {"Shift+Tab out of a field", {Tabs(2), ShiftTabs(1)}, "Screen saver"},
      {"Shift+Tab from the first field", {Tabs(1), ShiftTabs(1)}, "Colours"},
      {"Shift+Tab into a field", {Tabs(3), ShiftTabs(1)}, "Timeout"},
      {"Right on OK, then Left", {Tabs(6), Keys({scan::kRight})}, "Cancel"},
      {"Left on Cancel", {Tabs(7), Keys({scan::kLeft})}, "OK"},
      {"a click on the scale", {ClickOn(ChooserAt(panel::kScaleField, 1))}, "Window scale"},
      {"a click on the full screen box", {ClickOn(Middle(panel::kFullScreenBox))}, "Full screen"},
      {"a click on the background from a field",
       {Tabs(1), ClickOn(ChooserAt(panel::kBackgroundField, 1))},
       "Background"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.host.inputs.clear();
    for (const Script& step : c.script) step(rig);
    Pixels shown{};
    Look(shown, [](machine::Machine& m) { m.KeyTyped({27, 0}); });
    EXPECT_FALSE(ControlPanel(shell));
    EXPECT_EQ(FocusShown(shown), c.focus);
    EXPECT_EQ(File(), kSettings);
    EXPECT_EQ(WindowFile(), "");
    EXPECT_EQ(Screen(), before);
  }
}

// Enter is OK wherever the focus is but on Cancel, which Enter presses as Space does; Space on OK
// is OK. The role list's Right changes FOREGROUND first each time.
TEST_F(ControlPanelTest, EnterIsOkButOnCancelAndSpacePressesAButton) {
  const struct Case {
    const char* what;
    std::vector<Script> keys;
    bool written;
  } cases[] = {
      {"Enter on Cancel", {Tabs(7), Typed("\r")}, false},
      {"Space on Cancel", {ShiftTabs(1), Typed(" ")}, false},
      {"Enter on OK", {Tabs(6), Typed("\r")}, true},
      {"Space on OK", {ShiftTabs(2), Typed(" ")}, true},
      {"Enter on a chooser", {Tabs(3), Typed("\r")}, true},
      {"Enter on the full screen box, which Space alone sets", {Tabs(4), Typed("\r")}, true},
      {"Escape on OK", {Tabs(6), Typed("\x1b")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile("OS.INI", std::string(kSettings));
    rig.host.inputs.clear();
    Keys({scan::kRight})(rig);
    for (const Script& step : c.keys) step(rig);
    EXPECT_EQ(ControlPanel(shell), c.written);
    EXPECT_EQ(File(),
              c.written ? With({{"FOREGROUND=7", "FOREGROUND=8"}}) : std::string(kSettings));
    EXPECT_EQ(WindowFile(), "");
    EXPECT_TRUE(rig.host.window_wishes.empty());
    EXPECT_TRUE(rig.host.inputs.empty());
  }
}

// The hint line says what Enter and Escape do wherever the focus is, in words that fit it.
TEST(ControlPanelHint, EveryHintSaysEnterAndEscapeAndFitsTheWindow) {
  using panel::Focus;
  for (const Focus focus : {Focus::Roles, Focus::ScreenSaver, Focus::Timeout, Focus::Scale,
                            Focus::FullScreen, Focus::Background, Focus::Ok, Focus::Cancel}) {
    const std::string_view hint = panel::HintFor(focus);
    SCOPED_TRACE(hint);
    EXPECT_LE(panel::kLeftColumn + static_cast<int>(hint.size()) * 7, panel::kWindow.x2 - 4);
    if (focus == Focus::Cancel) {
      EXPECT_NE(hint.find("Enter"), std::string_view::npos);
      EXPECT_EQ(hint.find("Enter: OK"), std::string_view::npos);
    } else {
      EXPECT_NE(hint.find("Enter: OK"), std::string_view::npos);
    }
    EXPECT_NE(hint.find("Esc"), std::string_view::npos);
    EXPECT_NE(hint.find("Cancel"), std::string_view::npos);
  }
}

// The display part: the scale and full screen go to the window's own file (made when there is
// none, changed in place when there is) and to the window at once; the background to OS.INI.
// Nothing else of either file changes, and a choice put back writes nothing.
TEST_F(ControlPanelTest, TheDisplayChoicesAreWrittenAndNothingElse) {
  using platform::kFitScale;
  using platform::RewriteWindowSettings;
  struct Wish {
    std::optional<int> scale;
    std::optional<bool> fullscreen;
    bool operator==(const Wish&) const = default;
  };
  const struct Case {
    const char* what;
    std::string window_before;  // empty: no file
    std::vector<Script> script;
    std::string settings;  // OS.INI as written
    std::string window;    // the window's file as written
    std::vector<Wish> wishes;
    bool rebuilt;
  } cases[] = {
      {"Right on the scale steps fit round to 1x, in a new file",
       "",
       {Tabs(3), Keys({scan::kRight}), Typed("\r")},
       std::string(kSettings),
       RewriteWindowSettings("", {1, false}),
       {{1, std::nullopt}},
       false},
      {"Left twice gives 2x, and Space sets full screen on",
       "",
       {Tabs(3), Keys({scan::kLeft, scan::kLeft}), Tabs(1), Typed(" \r")},
       std::string(kSettings),
       RewriteWindowSettings("", {2, true}),
       {{2, true}},
       false},
      {"the user's file keeps its comment and its other line",
       "; mine\r\nFULLSCREEN=YES\r\nSCALE=3\r\n",
       {Tabs(3), Keys({scan::kRight}), Typed("\r")},
       std::string(kSettings),
       "; mine\r\nFULLSCREEN=YES\r\nSCALE=FIT\r\n",
       {{kFitScale, std::nullopt}},
       false},
      {"clicks: the scale's left arrow, the box and OK",
       "",
       {ClickOn(ChooserAt(panel::kScaleField, -1)), ClickOn(Middle(panel::kFullScreenBox)),
        ClickOn(kOk)},
       std::string(kSettings),
       RewriteWindowSettings("", {3, true}),
       {{3, true}},
       false},
      {"Right steps the background on past a broken picture",
       "",
       {Tabs(5), Keys({scan::kRight, scan::kRight}), Typed("\r")},
       std::string(kSettings) + "BACKGROUND=sunset\r\n",
       "",
       {},
       true},
      {"a click on the background's left arrow goes round to the last picture",
       "",
       {ClickOn(ChooserAt(panel::kBackgroundField, -1)), ClickOn(kOk)},
       std::string(kSettings) + "BACKGROUND=Tiles\r\n",
       "",
       {},
       true},
      {"choices put back write nothing",
       "SCALE=2\n",
       {Tabs(3), Keys({scan::kRight, scan::kLeft}), Tabs(1), Typed("  "), Tabs(1),
        Keys({scan::kRight, scan::kLeft}), Typed("\r")},
       std::string(kSettings),
       "SCALE=2\n",
       {},
       false},
      {"a colour and the window at once",
       "",
       {Keys({scan::kRight}), Tabs(3), Keys({scan::kRight}), Typed("\r")},
       With({{"FOREGROUND=7", "FOREGROUND=8"}}),
       RewriteWindowSettings("", {1, false}),
       {{1, std::nullopt}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile("OS.INI", std::string(kSettings));
    RemoveWindowFile();
    if (!c.window_before.empty()) WriteWindowFile(c.window_before);
    rig.host.inputs.clear();
    rig.host.window_wishes.clear();
    for (const Script& step : c.script) step(rig);
    EXPECT_EQ(ControlPanel(shell), c.rebuilt);
    EXPECT_EQ(File(), c.settings);
    EXPECT_EQ(WindowFile(), c.window);
    std::vector<Wish> wishes;
    for (const machine::WindowWish& wish : rig.host.window_wishes)
      wishes.push_back({wish.scale, wish.fullscreen});
    EXPECT_EQ(wishes, c.wishes);
    EXPECT_EQ(Screen(), before);
    EXPECT_TRUE(rig.host.inputs.empty());
  }
}

// The panel opens on what the files hold: the window's file's scale and full screen, and the
// background OS.INI names (in any case) is where stepping starts.
TEST_F(ControlPanelTest, ThePanelOpensOnWhatTheFilesHold) {
  WriteWindowFile("SCALE=2\nFULLSCREEN=YES\n");
  rig.WriteFile("OS.INI", std::string(kSettings) + "BACKGROUND=SUNSET\r\n");
  shell.state.ShellSettings.Background = "SUNSET";
  std::string cells;
  Pixels shown{};
  rig.Then([&](machine::Machine& m) {
    for (const int row : {panel::kScaleRow, panel::kBackgroundRow})
      for (int column = panel::kFieldColumn - 1; column < 47; ++column) {
        const char32_t c = m.graphics().CellCharacter(row - 1, column);
        cells += c < 0x80 ? static_cast<char>(c) : '*';
      }
    shown = Screen();
    m.KeyTyped({9, 0});
  });
  Tabs(4)(rig);
  Keys({scan::kRight})(rig);
  Typed("\r")(rig);
  EXPECT_TRUE(ControlPanel(shell));
  EXPECT_EQ(cells.substr(0, 7), "* 2x  *");
  EXPECT_EQ(cells[46 - panel::kFieldColumn], 'X');
  EXPECT_EQ(cells.substr(24, 11), "* SUNSET   ");
  // The preview shows the picture tiled: sunset is all colour 10.
  const draw::Rect& preview = panel::kBackgroundPreview;
  EXPECT_EQ(shown[static_cast<std::size_t>((preview.y1 + 10) * 640 + preview.x1 + 10)], 10);
  EXPECT_EQ(File(), std::string(kSettings) + "BACKGROUND=Tiles\r\n");
  EXPECT_EQ(WindowFile(), "SCALE=2\nFULLSCREEN=YES\n");
}

}  // namespace
}  // namespace bevel::shell
