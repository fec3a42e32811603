/*
 * Builds the help text and shows it in a window that holds the program until it is closed.
 * HelpLines makes the lines afresh at each call, with file paths asked from the platform, and
 * ShowHelp sizes the window by their number. ShowHelp saves the pixels it will cover before it
 * draws, polls mouse and keys in its own loop, and puts the pixels back at the end. The mouse
 * pointer is hidden around each stretch of drawing, saving and restoring.
 */
#include "desktop/help_window.hpp"

#include <filesystem>

#include "console/keyboard_buffer.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/popup_menu.hpp"
#include "draw/rect.hpp"

namespace bevel::desktop {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;

constexpr int kWidth = 600, kLineHeight = 11, kButtonWidth = 87, kButtonHeight = 21;
constexpr int kTextTop = 32, kTextLeft = 12;
// The division rounds down: (600 - 24) / 7 gives 82 characters.
constexpr int kLongestLine = (kWidth - 2 * kTextLeft) / 7;
constexpr int kKeyColumn = 20;  // where a key's meaning starts

// A line of two columns: what is pressed, then what it does.
std::string Row(std::string_view what, std::string_view does) {
  std::string line = "  " + std::string(what);
  // Pads to column 20, but leaves at least one blank after a longer text, so the two columns
  // cannot run together.
  line.resize(std::max<std::size_t>(line.size() + 1, kKeyColumn), ' ');
  return line + std::string(does);
}

// A path cut from its start, so its end shows, when it is longer than the line holds.
std::string Shown(const std::filesystem::path& path, std::size_t room) {
  std::string text = path.lexically_normal().string();
  // The result is exactly `room` long: with 62, three dots and the last 59 characters. `room` must
  // be at least 3, or the unsigned subtraction wraps.
  if (text.size() > room) text = "..." + text.substr(text.size() - (room - 3));
  return text;
}

void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

}  // namespace

std::vector<std::string> HelpLines(const platform::Platform& platform) {
  // What the second column can hold: 82 - 20 = 62 characters.
  const std::size_t room = kLongestLine - kKeyColumn;
  std::vector<std::string> lines = {
      "Keys",
      Row("Tab, Shift-Tab", "go from icon to icon, then along the taskbar"),
      Row("Arrow keys", "go to the next icon that way, or along the taskbar"),
      Row("Enter, Space", "open the icon or press the button that has the frame"),
      Row("Alt-R, P, C, S", "Run, Programs, Control Panel, Shutdown"),
      Row("Ctrl-Esc", "the Programs menu, as the Windows key does"),
      Row("Shift-F10", "the icon's menu, or the desktop's, as the Menu key does"),
      Row("F1", "this help"),
      Row("Esc", "leave a menu or a window"),
      "",
      "Mouse",
      Row("Click", "choose an icon, press a button"),
      Row("Double click", "open an icon: two clicks within half a second"),
      Row("Drag", "move an icon to another place"),
      Row("Right click", "the menu of an icon or of the desktop"),
      "",
      "Files",
      Row("OS.INI", Shown(platform.CurrentFolder() / "OS.INI", room)),
      Row("", "colours, screen saver, start-up lines"),
      Row("Desk.ini", Shown(platform.DriveCFolder() / "Desk.ini", room)),
      Row("", "the icons: picture, place, program, label"),
      Row("Programs.ini", Shown(platform.DriveCFolder() / "Programs.ini", room)),
      Row("", "the Programs menu: a label and a command line each"),
      Row("Drive C:", Shown(platform.DriveCFolder(), room)),
  };
  // An empty path means there is no such file to name, so both of its rows are left out.
  if (!platform.WindowSettingsPath().empty()) {
    lines.push_back(Row("window.ini", Shown(platform.WindowSettingsPath(), room)));
    lines.push_back(Row("", "the window's scale and full screen"));
  }
  return lines;
}

void ShowHelp(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  p.DiscardKeys();
  const std::vector<std::string> lines = HelpLines(p);
  // The height follows the text: 24 lines give 32 + 264 + 10 + 21 + 10 = 337, and the two
  // window.ini rows make it 359.
  const int height =
      kTextTop + kLineHeight * static_cast<int>(lines.size()) + 10 + kButtonHeight + 10;
  const int x = (640 - kWidth) / 2, y = std::max((455 - height) / 2, 0);
  const draw::Rect ok =
      draw::Rect::Sized(x + (kWidth - kButtonWidth) / 2, y + height - 10 - kButtonHeight,
                        kButtonWidth, kButtonHeight);
  // Both corners belong to the saved block, hence the + 1 on each side. The last + 1 makes up for
  // what the division by 4 drops.
  platform::BlockBuffer saved(platform::SavedBlockBytes(kWidth + 1, height + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  p.SaveBlock(x, y, x + kWidth, y + height, saved);
  draw::DrawWindow(p, shell.state.ShellSettings, x, y, kWidth, height, "Help", "", kLongestLine);
  // The headings, which stand at the margin, in the highlight colour.
  const context::Settings& s = shell.state.ShellSettings;
  // Rows begin with blanks and headings do not, so the first character decides the colour.
  for (std::size_t i = 0; i < lines.size(); ++i)
    draw::DrawMenuText(p, lines[i], x + kTextLeft, y + kTextTop + kLineHeight * static_cast<int>(i),
                       lines[i].starts_with(' ') ? s.TextColour : s.TextHighlightColour);
  draw::DrawButton(p, shell.state.ShellSettings, "   OK", ok.x1, ok.y1, ok.x2 - ok.x1,
                   ok.y2 - ok.y1, draw::kButtonRaised);
  context::Mouse(shell, "show");
  WaitForRelease(shell);  // the click or key that opened it

  for (bool open = true; open;) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) {
      // A click counts when it is both pressed and released on OK. The position has to be kept
      // before WaitForRelease, which polls the mouse and so overwrites it.
      const bool on_ok = ok.Contains(shell.state.MouseX, shell.state.MouseY);
      WaitForRelease(shell);
      open = !(on_ok && ok.Contains(shell.state.MouseX, shell.state.MouseY));
      continue;
    }
    const std::optional<console::KeyPress> key = p.ReadKey();
    if (key && (key->character == kEnter || key->character == kEscape)) open = false;
  }
  context::Mouse(shell, "hide");
  p.PutBlock(x, y, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  // Keys still waiting are dropped, so that they do not act on the desktop behind.
  p.DiscardKeys();
}

}  // namespace bevel::desktop
